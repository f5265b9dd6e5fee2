#!/usr/bin/env bash
# Runs the X11 saver vorlith in its own window (the `make run-linux` target; the
# build is already done). With a display that answers: an 800x600 window titled
# "Vorlith" until q, Escape or closing the window ends it. Without one: on a
# private virtual screen for a few seconds, saving a screenshot of the window,
# then ended with SIGTERM as XScreenSaver ends its hacks.
#   VORLITH_BUILD_DIR   the native build folder (default build/native)
#   VORLITH_RUN_SECONDS how long the run without a display lasts (default 4)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${VORLITH_BUILD_DIR:-build/native}")
hack=$build/x11/vorlith
seconds=${VORLITH_RUN_SECONDS:-4}

if [[ ! -x $hack ]]; then
  echo "run-linux: $hack is missing; build it first (make native)" >&2
  exit 2
fi

if [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; then
  echo "run-linux: press q or Escape in the Vorlith window, or close it, to end the run"
  exec "$hack"
fi
[[ -n ${DISPLAY:-} ]] && echo "run-linux: the display $DISPLAY does not answer"

session=$build/run-linux-session
screenshot=$build/run-linux-screenshot.png
convert=/usr/bin/convert
[[ -x $convert ]] || convert=convert
echo "run-linux: no display; running on a private virtual screen for $seconds s"
rm -rf "$session"
mkdir -p "$session"
# Xvfb picks a free display number itself and reports it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$session/display" >"$session/xvfb.log" 2>&1 &
xvfb_pid=$!
saver_pid=
cleanup() {
  if [[ -n $saver_pid ]]; then kill "$saver_pid" 2>/dev/null || true; fi
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
display=
for _ in $(seq 100); do
  display=$(tr -dc 0-9 <"$session/display")
  [[ -n $display ]] && break
  sleep 0.1
done
if [[ -z $display ]]; then
  echo "run-linux: Xvfb did not start: $(cat "$session/xvfb.log")" >&2
  exit 1
fi
export DISPLAY=:$display

"$hack" >"$session/vorlith.log" 2>&1 &
saver_pid=$!
sleep "$seconds"
if ! kill -0 "$saver_pid" 2>/dev/null; then
  wait "$saver_pid" && status=0 || status=$?
  saver_pid=
  echo "run-linux: the saver ended by itself with exit code $status:" >&2
  cat "$session/vorlith.log" >&2
  exit 1
fi
# No window manager here: the saver's window is a child of the root window.
xwd -name Vorlith -silent | "$convert" xwd:- "png:$screenshot"

kill -TERM "$saver_pid"
# SIGTERM ends it cleanly; give it a while before calling it stuck.
for _ in $(seq 100); do
  kill -0 "$saver_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$saver_pid" 2>/dev/null; then
  echo "run-linux: the saver did not end on SIGTERM" >&2
  exit 1
fi
wait "$saver_pid" && status=0 || status=$?
saver_pid=
echo "run-linux: the saver ended with exit code $status"
echo "run-linux: screenshot at $screenshot"
