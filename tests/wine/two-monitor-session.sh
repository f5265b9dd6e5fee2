#!/usr/bin/env bash
# Two monitors for tests of the desktop mode: a private Xvfb holding a Xephyr
# server with two Xinerama screens, and a Wine prefix without a virtual desktop,
# so Wine sees the monitors as they are: 800x600 at (0,0), the primary, and
# 640x480 at (800,0). With RANDR off, Wine cannot change display modes there.
# WINEARCH at start (win32 by default, win64 for the x64 saver's tests) makes
# the prefix; the session remembers it.
#   two-monitor-session.sh start DIR        start both servers, prepare DIR/prefix
#   two-monitor-session.sh run DIR PROG...  run a Windows program on it; returns its exit code
#   two-monitor-session.sh shell DIR CMD... run a shell command with DISPLAY (Xephyr's) and WINEPREFIX set
#   two-monitor-session.sh stop DIR         end Wine, Xephyr and Xvfb
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/private-profile.sh"
action=$1 dir=$2; shift 2
mkdir -p "$dir"
env_file=$dir/session.env
export WINEPREFIX=$dir/prefix
# The 32-bit saver and its tests run in 32-bit prefixes, also where wine64 is installed.
export WINEARCH=${WINEARCH:-win32}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# start_server NAME DISPLAY_FILE COMMAND...: starts an X server that reports its
# display number on descriptor 3 (-displayfd), so sessions starting at the same
# moment never share one; prints "PID NUMBER".
start_server() {
  local name=$1 file=$2
  shift 2
  rm -f "$file"
  "$@" -displayfd 3 -nolisten tcp 3>"$file" >"$dir/$name.log" 2>&1 &
  local pid=$! _
  for _ in $(seq 100); do [[ -s $file ]] && break; sleep 0.1; done
  local n
  n=$(tr -dc 0-9 <"$file")
  if [[ -z $n ]]; then
    echo "two-monitor-session: $name did not start" >&2
    kill "$pid" 2>/dev/null
    return 1
  fi
  echo "$pid $n"
}

case $action in
start)
  if [[ -f $env_file ]]; then "$0" stop "$dir" || true; fi
  read -r xvfb_pid xvfb_n < <(start_server xvfb "$dir/xvfb.display" Xvfb -screen 0 1600x1200x24) || exit 1
  echo "XVFB_PID=$xvfb_pid" >"$env_file"
  # -retro: the root shows X's black-and-white weave, so a part of the screen
  # that no window covers never reads as black.
  read -r xephyr_pid xephyr_n < <(DISPLAY=:$xvfb_n start_server xephyr "$dir/xephyr.display" \
    Xephyr +xinerama -extension RANDR -retro -screen 800x600 -screen 640x480) || { "$0" stop "$dir"; exit 1; }
  echo "XEPHYR_PID=$xephyr_pid" >>"$env_file"
  echo "DISPLAY=:$xephyr_n" >>"$env_file"
  echo "WINEARCH=$WINEARCH" >>"$env_file"
  echo "MONITORS='800x600+0+0 640x480+800+0'" >>"$env_file"
  export DISPLAY=:$xephyr_n
  if [[ ! -f $WINEPREFIX/.vorlith-ready ]]; then
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    make_profile_private "$WINEPREFIX"
    touch "$WINEPREFIX/.vorlith-ready"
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
    kill "${XEPHYR_PID:-}" "$XVFB_PID" 2>/dev/null || true
    rm -f "$env_file"
  fi
  ;;
*) echo "usage: $0 start|run|shell|stop DIR ..." >&2; exit 2 ;;
esac
