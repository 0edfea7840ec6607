#!/bin/bash
# Two users at once, each in a session of their own (Xvfb, a session bus,
# openbox) in a network namespace of the test's own, so the displays meet no
# other X server. Each starts the installed program, adds a picture of theirs
# through the Control Panel's Add Files, changes the wallpaper through the
# running copy, and the files each has are checked to be theirs alone.
# Every wait is for a condition, with a deadline.
set -uo pipefail
cd /tmp/qr
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
users=(alice bob)
declare -A display=([alice]=:1 [bob]=:2)
pids=()

# Waits until the command succeeds, for at most $1 seconds.
wait_for() {
  local deadline=$(($(date +%s) + $1))
  shift
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
# Runs a command as a user, in their session's environment.
as() {
  local user=$1
  shift
  runuser -u "$user" -- env -i HOME="/home/$user" USER="$user" LOGNAME="$user" SHELL=/bin/bash LANG=C.UTF-8 \
    PATH=/usr/local/bin:/usr/bin:/bin DISPLAY="${display[$user]}" "$@"
}
stop_all() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
}
trap stop_all EXIT

mkdir -p -m 1777 /tmp/.X11-unix
for user in "${users[@]}"; do
  n=${display[$user]#:}
  as "$user" Xvfb "${display[$user]}" -screen 0 1280x800x24 -nolisten tcp >"xvfb-$user.log" 2>&1 &
  pids+=($!)
  wait_for 30 test -S "/tmp/.X11-unix/X$n" || { fail "$user's X server did not start"; cat "xvfb-$user.log"; exit 1; }
  as "$user" openbox >"openbox-$user.log" 2>&1 &
  pids+=($!)
  wait_for 30 sh -c "runuser -u $user -- env DISPLAY=${display[$user]} xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
    { fail "$user's window manager did not start"; cat "openbox-$user.log"; exit 1; }
  # The program in a session bus of its own; its id comes back for the stop.
  as "$user" dbus-run-session -- sh -c "echo \$\$ >/tmp/qr/quindle-$user.pid; exec quindle" >"quindle-$user.log" 2>&1 &
  pids+=($!)
done

for user in "${users[@]}"; do
  echo "-- $user"
  window=$(as "$user" timeout 60 xdotool search --sync --name '^Quindle Reri Control Panel$' | head -n 1)
  [ -n "$window" ] || { fail "$user: no Control Panel"; cat "quindle-$user.log"; continue; }
  # A picture of the user's own, added with Add Files (Ins) in the Open dialog.
  as "$user" mkdir -p "/home/$user/Pictures"
  as "$user" cp /usr/share/quindle-reri/collection/parrot.jpg "/home/$user/Pictures/$user.jpg"
  as "$user" xdotool windowfocus --sync "$window" key Insert
  dialog=$(as "$user" timeout 30 xdotool search --sync --name '^Open$' | head -n 1)
  [ -n "$dialog" ] || { fail "$user: Add Files opened no dialog"; continue; }
  as "$user" xdotool windowfocus --sync "$dialog" type --delay 20 "/home/$user/Pictures/$user.jpg"
  as "$user" xdotool key Return
  working=/home/$user/.local/share/QuindleReri
  wait_for 30 grep -q "^/home/$user/Pictures/$user.jpg|" "$working/collect.qdl" ||
    fail "$user: the picture is not in the collection"
  # The next wallpaper, through the running copy, which fits and applies it
  # in the background once the request is handled.
  as "$user" quindle --next || fail "$user: quindle --next"
  wait_for 60 test -s "$working/Quindle.bmp" || fail "$user: no wallpaper bitmap"
  wait_for 60 sh -c "runuser -u $user -- env DISPLAY=${display[$user]} xprop -root _XROOTPMAP_ID | grep -q 'pixmap id'" ||
    fail "$user: the desktop shows no wallpaper"
done

for user in "${users[@]}"; do
  other=$([ "$user" = alice ] && echo bob || echo alice)
  uid=$(id -u "$user")
  working=/home/$user/.local/share/QuindleReri
  config=/home/$user/.config/QuindleReri
  runtime=/tmp/QuindleReri-$uid
  echo "-- $user's files"
  for folder in "$working" "$config" "$runtime"; do
    [ "$(stat -c '%U %a' "$folder")" = "$user 700" ] || fail "$folder is $(stat -c '%U %a' "$folder"), not $user's alone"
    bad=$(find "$folder" ! -user "$user")
    [ -z "$bad" ] || fail "not $user's: $bad"
  done
  for file in collect.qdl sounds.slt efsnd.slt Quindle.bmp; do
    [ -f "$working/$file" ] || fail "$user has no $file"
  done
  grep -q '^/usr/share/quindle-reri/collection/rose.jpg|' "$working/collect.qdl" ||
    fail "$user's samples are not the installed ones"
  grep -q '^/usr/share/quindle-reri/sounds/default.wav' "$working/sounds.slt" ||
    fail "$user's sound list does not name the installed sounds"
  grep -q "/home/$other/" "$working/collect.qdl" && fail "$user's collection names $other's picture"
  [ -f "$config/registry.sqlite" ] || fail "$user has no settings store"
  as "$user" quindle-reg query 'HKCU\Software\Brackwell Software\QuindleReri\Options' /v CurrentCollectionFile |
    grep -q "$working/collect.qdl" || fail "$user's CurrentCollectionFile is not theirs"
  [ -f "$runtime/QuindleReri_OneInstance32.Default" ] || fail "$user has no instance lock"
  [ "$(stat -c '%F %a' "$runtime/QuindleReri_OneInstance32.Default.socket")" = "socket 600" ] ||
    fail "$user's request socket is not private"
  # The other user can neither read nor change any of it.
  for target in "$working/collect.qdl" "$working/Quindle.bmp" "$config/registry.sqlite"; do
    if as "$other" cat "$target" >/dev/null 2>&1; then fail "$other can read $target"; fi
  done
  if as "$other" touch "$working/collect.qdl" 2>/dev/null; then fail "$other can change $user's collection"; fi
  if as "$other" ls "$runtime" >/dev/null 2>&1; then fail "$other can look into $user's runtime folder"; fi
done

echo "-- both programs end on SIGTERM, storing their state"
for user in "${users[@]}"; do
  pid=$(cat "quindle-$user.pid" 2>/dev/null) || continue
  kill -TERM "$pid"
  wait_for 60 sh -c "! kill -0 $pid 2>/dev/null" || fail "$user's program did not end"
  grep -q "^/home/$user/Pictures/$user.jpg|" "/home/$user/.local/share/QuindleReri/collect.qdl" ||
    fail "$user's collection lost the picture at the end"
done
[ "$failures" -eq 0 ]
