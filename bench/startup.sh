#!/usr/bin/env bash
# Start-up of quindle from the outside, in both layouts of the working files:
# the time to a serving copy (the request socket answers), to the first window
# (the splash) and to the Control Panel, as medians of RUNS starts each, for a
# first start (a fresh home: the samples are listed and imported, a per-user
# folder is made) and a later one (the same home again).
#
# Usage: bench/startup.sh [BUILD_FOLDER [RUNS [BASELINE_PROGRAM_FOLDER]]]
#   BASELINE_PROGRAM_FOLDER: another build's program folder (e.g. a copy of an
#   older build/bin) to measure beside this one, in its own folder's layout.
# Layouts: "own" runs a copy of the program folder that the user owns, so the
# working files stay in it; "per-user" runs a read-only copy the user does not
# own, so they go to $XDG_DATA_HOME/QuindleReri. Run as root, every start runs
# as nobody, so the two differ in the layout alone.
# Runs on a private Xvfb without a window manager or tray.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
baseline=${3:-}
probe=$build/bench/bench_startup_probe
[ -x "$probe" ] || { echo "startup.sh: build $probe first (make build)" >&2; exit 2; }
work=$(mktemp -d)
chmod 755 "$work"
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -ac 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display")

cp -a "$build/bin" "$work/program"
cp -a "$build/bin" "$work/program-ro"
chmod 555 "$work/program-ro"
[ -n "$baseline" ] && cp -a "$baseline" "$work/baseline"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chown -R 65534:65534 "$work/program"
  [ -n "$baseline" ] && chown -R 65534:65534 "$work/baseline"
fi

# One start: prints "serving splash controlpanel" in ms.
start() {
  local program=$1 home=$2
  shift 2
  "$@" env -i HOME="$home" XDG_RUNTIME_DIR="$home/run" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    "$probe" "$home/run/QuindleReri_OneInstance32.Default.socket" "Quindle Reri Control Panel" "$program/quindle" \
    2>>"$work/quindle.log"
}
new_home() {
  local home=$work/home-$RANDOM$RANDOM
  mkdir -p "$home/run"
  chmod 700 "$home/run"
  [ "${#as_user[@]}" -gt 0 ] && chown -R 65534:65534 "$home"
  echo "$home"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

measure() {
  local label=$1 program=$2
  local first=$work/first later=$work/later home
  : >"$first"
  : >"$later"
  for _ in $(seq "$runs"); do
    home=$(new_home)
    start "$program" "$home" "${as_user[@]}" >>"$first"
  done
  home=$(new_home)
  start "$program" "$home" "${as_user[@]}" >/dev/null
  for _ in $(seq "$runs"); do start "$program" "$home" "${as_user[@]}" >>"$later"; done
  for kind in first later; do
    printf '%-22s %-6s serving %7.1f ms   splash %7.1f ms   Control Panel %7.1f ms\n' "$label" "$kind" \
      "$(cut -d' ' -f1 "$work/$kind" | median)" "$(cut -d' ' -f2 "$work/$kind" | median)" \
      "$(cut -d' ' -f3 "$work/$kind" | median)"
  done
  if [ -d "$home/.local/share/QuindleReri" ]; then
    echo "   (working files in the per-user folder)"
  elif [ -f "$program/collect.qdl" ]; then
    echo "   (working files in the program folder)"
  fi
}

echo "quindle start-up, medians of $runs starts ($(nproc) cores; $(uptime | sed 's/.*load/load/'))"
[ -n "$baseline" ] && measure "baseline, own folder" "$work/baseline"
measure "own program folder" "$work/program"
measure "per-user folder" "$work/program-ro"
