#!/usr/bin/env bash
# Runs vorlith.scr full screen under Wine (the `make run` target; the build is
# already done): the shipped program, the Windows XP build that the Windows
# build writes to windows/vorlith.scr, as a user sees it today: desktop mode,
# every monitor at its own size, here one 1280x720 Wine virtual desktop. The
# script's own Wine prefix holds that setting (res = desktop), written once
# when the prefix is made; the saver's stored default for users stays the
# classic 320x240. With a display: inside the virtual desktop's window until a
# key or a mouse button ends it. Without one: on a private virtual screen for a
# few seconds, saving a screenshot, then ended with a key press as a user would.
#   VORLITH_BUILD_DIR   the Windows build folder, absolute or relative to the
#                       project folder (default build/windows)
#   VORLITH_RUN_SECONDS how long the run without a display lasts (default 4)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VORLITH_BUILD_DIR:-build/windows}
[[ $build == /* ]] || build=$PWD/$build
saver=$build/windows/vorlith.scr
seconds=${VORLITH_RUN_SECONDS:-4}
desktop=1280x720
settings_key='HKCU\Software\QZ\Vorlith'
desktop_mode=08  # the `res` of every monitor at its own resolution

if [[ ! -f $saver ]]; then
  echo "run-saver: $saver is missing; build it first (make windows)" >&2
  exit 2
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# use_desktop_mode RUNNER...: the saver's setting in the prefix RUNNER's wine
# uses, once per prefix, so that a setting changed there later (wine
# vorlith.scr /c) stays.
use_desktop_mode() {
  local marker=$WINEPREFIX/.vorlith-run-settings
  [[ -f $marker ]] && return 0
  "$@" wine reg add "$settings_key" /v res /t REG_BINARY /d "$desktop_mode" /f >/dev/null 2>&1
  "$@" wineserver -w
  touch "$marker"
}

if [[ -n ${DISPLAY:-} ]]; then
  export WINEPREFIX=$build/run-prefix
  # The 32-bit saver and its tests run in 32-bit prefixes, also where wine64 is installed.
  export WINEARCH=${WINEARCH:-win32}
  if [[ ! -f $WINEPREFIX/.vorlith-ready ]]; then
    echo "run-saver: preparing the Wine prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    touch "$WINEPREFIX/.vorlith-ready"
  fi
  use_desktop_mode env
  echo "run-saver: press a key or a mouse button in the Vorlith window to end the run"
  wine explorer "/desktop=Vorlith,$desktop" "$saver" /s || true
  wineserver -w || true
  exit 0
fi

session=$build/run-session
screenshot=$build/run-screenshot.png
gui=tests/wine/gui-session.sh
echo "run-saver: no display; running on a private $desktop virtual screen for $seconds s"
VORLITH_DESKTOP_SIZE=$desktop bash "$gui" start "$session"
trap 'bash "$gui" stop "$session"' EXIT
WINEPREFIX=$session/prefix use_desktop_mode bash "$gui" shell "$session"

# The pointer rests inside the virtual desktop, where the key press goes.
bash "$gui" shell "$session" xdotool mousemove 640 360
bash "$gui" run "$session" "$saver" /s &
saver_pid=$!
sleep "$seconds"
# The picture of the Wine desktop window.
bash "$gui" shell "$session" bash -c '
  crop=""
  window=$(xdotool search --name "Wine desktop" 2>/dev/null | head -n 1 || true)
  if [[ -n $window ]]; then
    eval "$(xdotool getwindowgeometry --shell "$window")"
    crop="-crop ${WIDTH}x${HEIGHT}+${X}+${Y} +repage"
  fi
  xwd -root -silent | convert xwd:- $crop "png:$1"' _ "$screenshot"
bash "$gui" shell "$session" xdotool key space

# A user's key ends the run; give it a while before calling it stuck.
for _ in $(seq 100); do
  kill -0 "$saver_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$saver_pid" 2>/dev/null; then
  echo "run-saver: the saver did not end on the key press" >&2
  kill "$saver_pid" 2>/dev/null || true
  wait "$saver_pid" 2>/dev/null || true
  exit 1
fi
wait "$saver_pid" && status=0 || status=$?
echo "run-saver: the saver ended with exit code $status"
echo "run-saver: screenshot at $screenshot"
