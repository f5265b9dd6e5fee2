#!/usr/bin/env bash
# A private X display with a Wine virtual desktop, for tests that need a screen.
#   gui-session.sh start DIR        start Xvfb and prepare the prefix DIR/prefix
#   gui-session.sh run DIR PROG...  run a Windows program on it; returns its exit code
#   gui-session.sh shell DIR CMD... run a shell command with DISPLAY and WINEPREFIX set
#   gui-session.sh stop DIR         end Wine and Xvfb
# Inside the virtual desktop, display-mode changes, 8-bit palettes and page flips
# work, which plain Xvfb does not offer. WINEARCH at start (win32 by default,
# win64 for the x64 saver's tests) makes the prefix; the session remembers it.
# VORLITH_DESKTOP_SIZE at start: the virtual desktop's size (default 1024x768,
# what the tests expect), at most the 1280x1024 of the X screen.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/private-profile.sh"
action=$1 dir=$2; shift 2
mkdir -p "$dir"
env_file=$dir/session.env
desktop_size=${VORLITH_DESKTOP_SIZE:-1024x768}
export WINEPREFIX=$dir/prefix
# The 32-bit saver and its tests run in 32-bit prefixes, also where wine64 is installed.
export WINEARCH=${WINEARCH:-win32}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

case $action in
start)
  if [[ -f $env_file ]]; then "$0" stop "$dir" || true; fi
  # Xvfb picks a free display number itself and reports it, so sessions that
  # start at the same moment never share a server.
  rm -f "$dir/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [[ -s $dir/display ]] && break; sleep 0.1; done
  n=$(tr -dc 0-9 <"$dir/display")
  if [[ -z $n ]]; then echo "gui-session: Xvfb did not start" >&2; kill $xvfb_pid 2>/dev/null; exit 1; fi
  echo "XVFB_PID=$xvfb_pid" >"$env_file"
  echo "DISPLAY=:$n" >>"$env_file"
  echo "WINEARCH=$WINEARCH" >>"$env_file"
  # The one monitor Wine reports: the virtual desktop.
  echo "MONITORS=$desktop_size+0+0" >>"$env_file"
  export DISPLAY=:$n
  if [[ ! -f $WINEPREFIX/.vorlith-ready ]]; then
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    make_profile_private "$WINEPREFIX"
    # Every program of this prefix runs inside one virtual desktop.
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.vorlith-ready"
  fi
  if [[ $(cat "$WINEPREFIX/.vorlith-desktop-size" 2>/dev/null) != "$desktop_size" ]]; then
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$desktop_size" /f >/dev/null 2>&1
    wineserver -w
    echo "$desktop_size" >"$WINEPREFIX/.vorlith-desktop-size"
  fi
  wineserver -k 2>/dev/null || true
  ;;
run|shell)
  set -a; source "$env_file"; set +a
  if [[ $action == run ]]; then exec wine "$@"; else exec "$@"; fi
  ;;
stop)
  if [[ -f $env_file ]]; then
    set -a; source "$env_file"; set +a
    wineserver -k 2>/dev/null || true
    kill "$XVFB_PID" 2>/dev/null || true
    rm -f "$env_file"
  fi
  ;;
*) echo "usage: $0 start|run|shell|stop DIR ..." >&2; exit 2 ;;
esac
