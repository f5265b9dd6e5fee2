#!/usr/bin/env bash
# The hack under the real client, Debian's XScreenSaver daemon, on a private
# Xvfb: started by `xscreensaver-command -activate` (or -select) from a
# ~/.xscreensaver programs line, it draws into the daemon's window, and the
# screen shows the engine's frame through the palette pixel for pixel (no
# amplitude makes c = 0 and the picture still); after -deactivate or -exit the
# hack is gone and so are the MIT-SHM segments it made.
#   xscreensaver_test.sh                   the test
#   xscreensaver_test.sh --screenshot PNG  the README picture, by the same recipe:
#                                          800x600, model 3 animated in the ember gradient
# Environment (set by CMake): VORLITH_HACK, VORLITH_RENDER, VORLITH_FRAME_RGB, VORLITH_WORK.
# For the picture only VORLITH_HACK counts (default build/native/x11/vorlith).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
source "$here/xscreensaver_session.sh"
screenshot=
own_work=
if [[ ${1:-} == --screenshot ]]; then
  screenshot=${2:?--screenshot needs a file name}
  [[ $screenshot == /* ]] || screenshot=$PWD/$screenshot
  VORLITH_HACK=${VORLITH_HACK:-$here/../../build/native/x11/vorlith}
  if [[ -z ${VORLITH_WORK:-} ]]; then
    own_work=$(mktemp -d)
    VORLITH_WORK=$own_work
  fi
  [[ -x $VORLITH_HACK ]] || { echo "no hack at $VORLITH_HACK: build the native preset first (make native)" >&2; exit 2; }
else
  need VORLITH_HACK VORLITH_RENDER VORLITH_FRAME_RGB VORLITH_WORK
fi
for tool in Xvfb xscreensaver xscreensaver-command xwd ipcs; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (tools/bootstrap.sh installs it)" >&2; exit 2; }
done
cleanup() {
  session_stop
  [[ -z $own_work ]] || rm -rf "$own_work"
}
trap cleanup EXIT

byte() { printf "\\x$(printf %02x "$(( $1 & 255 ))")"; }
le16() { byte "$1"; byte "$(( $1 >> 8 ))"; }
le32() { le16 "$(( $1 & 0xFFFF ))"; le16 "$(( ($1 >> 16) & 0xFFFF ))"; }

# The "ember" gradient record of the gallery (2060 bytes): stop count,
# interpolation (1: sinusoidal), start and end colors 0x00RRGGBB, then 256 stops
# of {color, f32 position bits}, the unused ones zero.
write_ember() {
  local stops=(0x3010a0 0x3e000000 0xe02060 0x3ec00000 0xffa020 0x3f200000 0xfff0a0 0x3f600000
               0xffffff 0x3f700000)
  {
    le16 5; le16 1; le32 0x10; le32 0x180810
    local v
    for v in "${stops[@]}"; do le32 "$v"; done
    head -c $(( (256 - 5) * 8 )) /dev/zero
  } >"$1"
}

# ---- the README picture --------------------------------------------------------

if [[ -n $screenshot ]]; then
  session_start "$VORLITH_WORK/screenshot" 800 600 "$VORLITH_HACK" || exit 1
  session_config "$saver_hack --root --model 3 --iterations 48 --gradient ember"
  session_daemon || exit 1
  saver_command -activate >/dev/null || { echo "xscreensaver-command -activate failed" >&2; exit 1; }
  wait_hack 15 || { echo "the daemon did not start the hack: $(cat "$session_dir/daemon.log")" >&2; exit 1; }
  # Two seconds into the animation c has left the start of its path.
  sleep 2
  mkdir -p "$(dirname "$screenshot")"
  capture "png:$screenshot.part" && mv "$screenshot.part" "$screenshot"
  colors=$("$CONVERT" "$screenshot" -format %k info:)
  if (( colors < 16 )); then echo "the screen shows only $colors colors; see $screenshot" >&2; exit 1; fi
  echo "xscreensaver_test: screenshot at $screenshot ($colors colors)"
  exit 0
fi

# remaining_of IDS: those of the segment ids IDS that still exist.
remaining_of() {
  local id
  for id in $1; do
    ipcs -m | awk -v i="$id" '$2 == i {print i}'
  done
}

# ---- the test ----------------------------------------------------------------

W=640 H=480
session_start "$VORLITH_WORK/session" "$W" "$H" "$VORLITH_HACK" || exit 1
write_ember "$saver_home/ember.gradient"
cp "$saver_home/ember.gradient" "$session_dir/ember.gradient"

# name | programs line's options | vorlith-render's options for the same frame |
# how the daemon starts it | how it is ended. In this order: -exit ends the daemon.
STILL="--re-amplitude 0 --im-amplitude 0"
CASES=(
  "defaults, -deactivate|$STILL|--model 3 --it 32 --zoom 40|-activate|-deactivate"
  "model 2, ember by name, -deactivate|--model 2 --iterations 40 $STILL --gradient ember|--model 2 --it 40 --gradient ember|-select 2|-deactivate"
  "model 5, ember record, -exit|--model 5 --iterations 64 $STILL --gradient $saver_home/ember.gradient|--model 5 --it 64 --gradient $session_dir/ember.gradient|-select 3|-exit"
)
lines=()
for row in "${CASES[@]}"; do
  IFS='|' read -r _ options _ _ _ <<<"$row"
  lines+=("$saver_hack --root $options")
done
session_config "${lines[@]}"
session_daemon || exit 1

number=0
for row in "${CASES[@]}"; do
  IFS='|' read -r name options render_options start end <<<"$row"
  number=$((number + 1))
  begin_case "xscreensaver: $name"
  out=$session_dir/case-$number
  read -ra render_args <<<"$render_options"
  if ! "$VORLITH_RENDER" --size "${W}x$H" --c 0,0 "${render_args[@]}" --raw "$out.raw" --palette >"$out.pal" ||
     ! "$VORLITH_FRAME_RGB" "$out.raw" "${W}x$H" "$out.pal" "$out.expected.rgb"; then
    fail "cannot compute the expected frame"
    end_case
    continue
  fi
  # A frame of one or two colors would prove little.
  colors=$("$CONVERT" -size "${W}x$H" -depth 8 "rgb:$out.expected.rgb" -format %k info:)
  (( colors >= 8 )) || fail "the expected frame has only $colors colors"
  user_shm_before=$(shm_of_user)

  read -ra start_args <<<"$start"
  saver_command "${start_args[@]}" >/dev/null || fail "xscreensaver-command $start failed"
  if ! wait_hack 15; then
    fail "the daemon did not start the hack; its log:"$'\n'"$(tail -n 20 "$session_dir/daemon.log")"
    end_case; continue
  fi
  tr '\0' '\n' <"/proc/$hack_pid/environ" | grep -q '^XSCREENSAVER_WINDOW=0x' ||
    fail "the hack runs without XSCREENSAVER_WINDOW"
  tr '\0' '\n' <"/proc/$hack_pid/cmdline" | grep -qx -- --root || fail "the hack runs without --root"

  shown=0
  deadline=$(( SECONDS + 15 ))
  while (( SECONDS < deadline )); do
    capture "rgb:$out.seen.rgb" && cmp -s "$out.expected.rgb" "$out.seen.rgb" && { shown=1; break; }
    running "$hack_pid" || break
    sleep 0.2
  done
  if (( ! shown )); then
    seen_colors=$("$CONVERT" -size "${W}x$H" -depth 8 "rgb:$out.seen.rgb" -format %k info: 2>/dev/null)
    "$CONVERT" -size "${W}x$H" -depth 8 "rgb:$out.seen.rgb" "png:$out.seen.png" 2>/dev/null
    fail "the screen does not show the expected frame: $(cmp -l "$out.expected.rgb" "$out.seen.rgb" 2>&1 |
      wc -l) bytes differ, $seen_colors colors on the screen (picture $out.seen.png)"
  fi
  hack_shm=$(shm_of "$hack_pid")
  [[ -n $hack_shm ]] || fail "the hack holds no MIT-SHM segment while it draws"

  saver_command "$end" >/dev/null || fail "xscreensaver-command $end failed"
  if wait_gone "$hack_pid" 10; then
    # The server lets go of a segment when it sees the client leave.
    left=
    for _ in $(seq 50); do
      left=$(remaining_of "$hack_shm")
      [[ -z $left ]] && break
      sleep 0.1
    done
    [[ -z $left ]] || fail "shared-memory segments of the hack outlived it: $left"
    if (( EUID == 0 )); then
      user_shm_after=$(shm_of_user)
      [[ $user_shm_after == "$user_shm_before" ]] ||
        fail "the saver's user held segments [$user_shm_before] before and [$user_shm_after] after"
    fi
  else
    fail "the hack (pid $hack_pid) still runs after $end"
  fi
  if [[ $end == -exit ]]; then
    wait_gone "$daemon_pid" 10 || fail "the daemon still runs after -exit"
  fi
  end_case
done

finish
