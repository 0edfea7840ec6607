#!/bin/bash
# Runs as root in the fresh Debian 12 root (see run): installs the package with
# apt, checks it runs, lets two users use it at once (sessions.sh, without
# network), checks the installed files were left as installed, removes the
# package and checks that nothing of it remains while the users' files stay.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
cd /tmp/qr
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
phase_start=$(date +%s)
phase() { echo "== $* (at $(($(date +%s) - phase_start)) s)"; }

phase "apt-get update"
apt-get update -qq

phase "apt install ./$(ls quindle-reri_*.deb)"
apt-get install -y ./quindle-reri_*.deb >apt-install.log 2>&1 || { tail -n 30 apt-install.log; exit 1; }
grep -E '^(Need to get|After this operation|[0-9]+ upgraded)' apt-install.log | sed 's/^/   /'
[ "$(dpkg-query -W -f='${Status}' quindle-reri)" = "install ok installed" ] || fail "the package is not installed"
for tool in quindle quindle-reg quindle-render; do
  [ -x "/usr/bin/$tool" ] || fail "no /usr/bin/$tool"
  if ldd "/usr/bin/$tool" | grep 'not found'; then fail "$tool lacks a library"; fi
  [ -f "/usr/share/man/man1/$tool.1.gz" ] || fail "no manual page for $tool"
done
quindle --help >/dev/null || fail "quindle --help"
quindle-render --help >/dev/null || fail "quindle-render --help"
quindle-reg /? >/dev/null || fail "quindle-reg /?"
for file in /usr/share/applications/quindle-reri.desktop /usr/share/icons/hicolor/48x48/apps/quindle-reri.png \
            /usr/share/doc/quindle-reri/copyright /usr/share/quindle-reri/help/index.html \
            /usr/share/quindle-reri/sounds/default.wav /usr/share/quindle-reri/collection/rose.jpg; do
  [ -f "$file" ] || fail "no $file"
done
ls /usr/share/metainfo/*.metainfo.xml >/dev/null || fail "no AppStream metadata"
dpkg -L quindle-reri | sort >package-paths
find /usr/share/quindle-reri | sort >data-folder-before

phase "the test's own tools (not the package's dependencies)"
apt-get install -y --no-install-recommends xvfb xauth openbox xdotool x11-utils dbus-daemon >tools.log 2>&1 ||
  { tail -n 30 tools.log; exit 1; }
for user in alice bob; do useradd --create-home --shell /bin/bash "$user"; done

phase "two users at once, without network"
unshare --net /bin/bash /tmp/qr/sessions.sh || failures=$((failures + 1))

phase "the installed files are as installed"
if ! dpkg --verify quindle-reri; then fail "installed files changed"; fi
find /usr/share/quindle-reri | sort >data-folder-after
diff data-folder-before data-folder-after || fail "the data folder gained or lost files"

phase "apt purge quindle-reri"
apt-get purge -y quindle-reri >apt-purge.log 2>&1 || { tail -n 30 apt-purge.log; exit 1; }
dpkg-query -W -f='${Status}' quindle-reri 2>/dev/null | grep -q 'ok installed' && fail "still installed"
# Every file and link of the package is gone, and its own folders.
while read -r path; do
  if [ -e "$path" ] && [ ! -d "$path" ]; then fail "left behind: $path"; fi
done <package-paths
for folder in /usr/share/quindle-reri /usr/share/doc/quindle-reri; do
  [ ! -e "$folder" ] || fail "left behind: $folder"
done
for user in alice bob; do
  [ -f "/home/$user/.local/share/QuindleReri/collect.qdl" ] || fail "$user's collection went with the package"
  [ -f "/home/$user/.config/QuindleReri/registry.sqlite" ] || fail "$user's settings went with the package"
done

phase "done: $failures failures"
[ "$failures" -eq 0 ]
