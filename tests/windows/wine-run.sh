#!/bin/sh
# Runs a program of the Windows tests under Wine.
#
#   wine-run.sh BUILD [--date YYYY-MM-DD] PROGRAM [ARGUMENT...]
#   wine-run.sh BUILD --prepare
#   wine-run.sh BUILD --stop
#
# BUILD is the Windows build folder: it holds the Wine prefix (wineprefix/)
# and a Japanese locale (locale/), so that Wine's code page is 932 as on a
# Japanese Windows. Before the first program the prefix is booted and a
# persistent wineserver started, all with their output on /dev/null: Wine's
# own services would otherwise hold the caller's pipes open (ctest then waits
# for them). --date runs the program under faketime; the server itself is
# always started with the real time. --prepare only prepares (the build does
# it once, since the first start takes some seconds); the server lingers a
# minute after the last program, or until --stop ends it.
#
# Programs run with address-space randomisation off: now and then the kernel
# puts something where Wine must map the shared user data, and the program
# then ends at once with status 1 and no output.
set -eu
build=$1
shift
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LOCPATH="$build/locale"
export LANG=ja_JP.UTF-8
unset LC_ALL LC_CTYPE LC_MESSAGES DISPLAY WAYLAND_DISPLAY
fixed="setarch $(uname -m) -R"

if [ "${1:-}" = "--stop" ]; then
  exec wineserver -k
fi

(
  flock 9
  if [ ! -f "$LOCPATH/ja_JP.UTF-8/LC_CTYPE" ]; then
    mkdir -p "$LOCPATH"
    localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8" >/dev/null 2>&1 || [ -f "$LOCPATH/ja_JP.UTF-8/LC_CTYPE" ]
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    $fixed wineboot -i >/dev/null 2>&1 </dev/null 9>&- || true
    wineserver -w 9>&-
  fi
  # Exit code 0: no server ran, this one was just started.
  if wineserver -p60 >/dev/null 2>&1 </dev/null 9>&-; then
    $fixed wine wineboot >/dev/null 2>&1 </dev/null 9>&- || true
  fi
) 9>"$build/wineprefix.lock"

if [ "${1:-}" = "--prepare" ]; then
  exit 0
fi
if [ "${1:-}" = "--date" ]; then
  date=$2
  shift 2
  # faketime names its semaphore and segment after its process id: in a
  # /dev/shm of its own (root only) no stale one can collide and none is left.
  # The server, started above, stays outside and sees what the tests mount.
  if [ "$(id -u)" = 0 ]; then
    exec unshare --mount --propagation private sh -c \
      'mount -t tmpfs -o mode=1777 tmpfs /dev/shm && exec "$@"' sh $fixed faketime "$date 12:00:00" wine "$@"
  fi
  exec $fixed faketime "$date 12:00:00" wine "$@"
fi
exec $fixed wine "$@"
