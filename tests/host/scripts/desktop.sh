#!/usr/bin/env bash
# vorlith.scr /s in desktop mode on the session's monitors (MONITORS of its
# session.env, the primary first): two on tests/wine/two-monitor-session.sh
# (800x600 at (0,0) and 640x480 at (800,0), no Wine virtual desktop), one on
# tests/wine/gui-session.sh (Wine's 1024x768 virtual desktop).
# Desktop mode (res = 8): one topmost popup exactly over each monitor, each
# showing the engine's frame at that monitor's own size through the palette,
# row 0 at the top (c = 0 makes it a still picture); the screen keeps its size;
# activation moving between the windows, mouse movement and F12 do not end the
# run, F12 saves the primary monitor's frame; a key, a button on the last
# monitor and another program taking the activation end it with exit code 0; a
# refused password brings the pictures back on every monitor.
# Classic mode (rows 0..7), with two monitors: Wine cannot change display modes
# on that session, so the classic frame is shown scaled by the largest whole
# factor, centred, on the primary monitor; a black topmost cover that never
# takes activation lies over the second monitor, and it is gone after.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/gradients.sh"

if [[ -z ${VORLITH_DESKTOP_PROBE:-} ]]; then echo "VORLITH_DESKTOP_PROBE is not set" >&2; exit 2; fi
if [[ -z ${MONITORS:-} ]]; then echo "the session in $VORLITH_GUI_DIR names no MONITORS" >&2; exit 2; fi

read -r -a monitors <<<"$MONITORS"
PRIMARY=${monitors[0]}
LAST=${monitors[-1]}

# Parts of a geometry WxH+X+Y.
geometry_size() { echo "${1%%+*}"; }
geometry_x() { local rest=${1#*+}; echo "${rest%%+*}"; }
geometry_y() { echo "${1##*+}"; }
geometry_pixels() { local size=${1%%+*}; echo $(( ${size%x*} * ${size#*x} )); }

# The screen that holds them all, WxH.
screen_extent() {
  local m size right=0 bottom=0
  for m in "${monitors[@]}"; do
    size=$(geometry_size "$m")
    (( $(geometry_x "$m") + ${size%x*} > right )) && right=$(( $(geometry_x "$m") + ${size%x*} ))
    (( $(geometry_y "$m") + ${size#*x} > bottom )) && bottom=$(( $(geometry_y "$m") + ${size#*x} ))
  done
  echo "${right}x$bottom"
}
SCREEN=$(screen_extent)

# on_x_screen X Y: that point of Wine's screen on the X screen, whose corner is
# the virtual desktop's where there is one (it lasts while Wine runs there).
on_x_screen() {
  local geometry
  geometry=$(desktop_geometry)
  if [[ -n $geometry ]]; then
    echo "$(( $1 + $(geometry_x "$geometry") )) $(( $2 + $(geometry_y "$geometry") ))"
  else
    echo "$1 $2"
  fi
}

# The middle of a monitor, on the X screen.
monitor_middle() {
  local size
  size=$(geometry_size "$1")
  on_x_screen $(( $(geometry_x "$1") + ${size%x*} / 2 )) $(( $(geometry_y "$1") + ${size#*x} / 2 ))
}

probe() { win "$VORLITH_DESKTOP_PROBE" "$@"; }

# The size of Wine's screen: its virtual desktop where there is one, else the X screen.
screen_size() {
  local geometry
  geometry=$(desktop_geometry)
  if [[ -n $geometry ]]; then geometry_size "$geometry"; return; fi
  xdpyinfo 2>/dev/null | awk '/dimensions:/ { print $2; exit }'
}

# crop SHOT GEOMETRY OUT: that rectangle of Wine's screen, out of an xwd
# picture of the X screen, as 24-bit RGB.
crop() {
  local x y
  read -r x y <<<"$(on_x_screen "$(geometry_x "$2")" "$(geometry_y "$2")")"
  "$CONVERT" "xwd:$1" -crop "$(geometry_size "$2")+$x+$y" +repage -depth 8 "rgb:$3"
}

# black_rgb GEOMETRY OUT: a picture of that size, all black.
black_rgb() { head -c $(( $(geometry_pixels "$1") * 3 )) /dev/zero >"$2"; }

# wait_monitors PREFIX EXPECTED SECONDS PID: polls the whole screen until each
# monitor's rectangle shows its expected picture, EXPECTED<i>.rgb for monitor
# i; PREFIX.xwd is the last capture, PREFIX.<i>.rgb its monitors. Gives up
# early when PID has ended.
wait_monitors() {
  local prefix=$1 expected=$2 seconds=$3 pid=$4
  local deadline=$(( SECONDS + seconds )) i all
  while (( SECONDS < deadline )); do
    if xwd -root -silent >"$prefix.xwd" 2>/dev/null; then
      all=1
      for i in "${!monitors[@]}"; do
        crop "$prefix.xwd" "${monitors[i]}" "$prefix.$i.rgb" && cmp -s "$expected$i.rgb" "$prefix.$i.rgb" || all=0
      done
      (( all )) && return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  fail "the monitors did not show the expected pictures; last capture $prefix.xwd"
  for i in "${!monitors[@]}"; do
    if [[ -f $prefix.$i.rgb ]] && ! cmp -s "$expected$i.rgb" "$prefix.$i.rgb"; then
      echo "  monitor $i (${monitors[i]}):"
      driver diff-image "$expected$i.rgb" "$prefix.$i.rgb" "$(geometry_size "${monitors[i]}")" | head -n 6
    fi
  done
  return 1
}

# The screen keeps its size (a virtual desktop may take a moment to come back to it).
expect_screen_size() {
  local size deadline=$(( SECONDS + 5 ))
  while size=$(screen_size); [[ $size != "$SCREEN" ]] && (( SECONDS < deadline )); do sleep 0.1; done
  [[ $size == "$SCREEN" ]] || fail "the screen is $size, not $SCREEN: a display mode changed"
}

# expect_windows CLASS LINES...: the probe's listing of that class, exactly.
expect_windows() {
  local class=$1
  shift
  local out wanted
  out=$(probe windows "$class")
  wanted=$(printf '%s\n' "$@")
  [[ $out == "$wanted" ]] || fail "windows of $class:"$'\n'"$out"$'\n'"wanted:"$'\n'"$wanted"
}

# The desktop mode's settings: res 8, c = 0.
write_desktop_settings() {
  local model=$1 it=$2 zoom=$3 gradient=$4
  driver reg-set --fresh "$SETTINGS_KEY" res 08 a_re 0000 a_im 0000 model "$(hex16 "$model")" \
    it "$(hex8 "$it")" zoom "$(hex8 "$zoom")" cols1 "@$GRADIENTS/$gradient" || fail "cannot write the settings"
}

# The probe's listing of the desktop windows: one per monitor, exactly over it.
expect_desktop_windows() {
  local m lines=()
  for m in "${monitors[@]}"; do lines+=("$m visible=1 popup=1 topmost=1 noactivate=0"); done
  expect_windows VorlWndClass "${lines[@]}" "${#monitors[@]} windows"
}

# expect_frames DIR MODEL IT ZOOM GRADIENT: DIR/monitor<i>.rgb, each monitor's
# frame at its own size, row 0 at the top.
expect_frames() {
  local dir=$1 model=$2 it=$3 zoom=$4 gradient=$5 i size
  for i in "${!monitors[@]}"; do
    size=$(geometry_size "${monitors[i]}")
    expect_frame "$dir/monitor$i" "${size%x*}" "${size#*x}" "$model" "$it" "$zoom" "$GRADIENTS/$gradient" || return 1
  done
  # Upside down must look different, or the orientation would go unchecked.
  expect_frame "$dir/flipped" "${size%x*}" "${size#*x}" "$model" "$it" "$zoom" "$GRADIENTS/$gradient" --flip ||
    return 1
  if cmp -s "$dir/monitor$i.rgb" "$dir/flipped.rgb"; then fail "the frame reads the same upside down"; fi
}

end_run() {
  case $1 in
    key:*) xdotool key "${1#key:}" ;;
    click-last:*) xdotool mousemove $(monitor_middle "$LAST") click "${1#click-last:}" ;;
    other-program) probe take-activation 500 >"$2/other-program.out" ;;
  esac
}

# desktop_case NAME MODEL IT ZOOM GRADIENT END [PICTURE]
# PICTURE: a PNG file to save the whole screen in once both monitors show their
# frames (docs/screenshots/desktop-two-monitors.png is made so).
desktop_case() {
  local name=$1 model=$2 it=$3 zoom=$4 gradient=$5 end=$6 picture=${7:-}
  begin_case "desktop $name"
  local dir
  dir=$(case_dir "desktop_$name")
  write_desktop_settings "$model" "$it" "$zoom" "$gradient"
  driver reg-delete "$DESKTOP_KEY" ScreenSaveUsePassword
  expect_frames "$dir" "$model" "$it" "$zoom" "$gradient" || { end_case; return; }
  driver snapshot-bytes --out "$dir/snapshot.expected" --c 0,0 --model "$model" --it "$it" --zoom "$zoom" \
    --gradient "$GRADIENTS/$gradient" || fail "cannot work out the snapshot bytes"
  remove_snapshots

  (cd "$dir" && exec bash "$VORLITH_GUI_SESSION" run "$VORLITH_GUI_DIR" "$dir/vorlith.scr" /s) &
  local pid=$!
  if wait_monitors "$dir/shown" "$dir/monitor" 40 "$pid"; then
    if [[ -n $picture ]]; then
      "$CONVERT" "xwd:$dir/shown.xwd" "$picture" && echo "     the screen: $picture" || fail "cannot write $picture"
    fi
    expect_screen_size
    expect_desktop_windows
    # Activation passing to another monitor's window and back is no deactivation.
    if (( ${#monitors[@]} > 1 )); then
      local moved second_x second_y
      second_x=$(geometry_x "${monitors[1]}") second_y=$(geometry_y "${monitors[1]}")
      moved=$(probe activate VorlWndClass "$second_x" "$second_y"; probe activate VorlWndClass 0 0)
      expect_line "$moved" "foreground VorlWndClass +$second_x+$second_y"
      expect_line "$moved" "foreground VorlWndClass +0+0"
    fi
    xdotool mousemove $(on_x_screen 100 100) mousemove $(monitor_middle "$LAST") mousemove_relative -- -5 -5
    # F12: the primary monitor's frame beside its parameters.
    xdotool key F12
    if wait_file "$DRIVE_C/scr0.kwv" "$(stat -c %s "$dir/snapshot.expected")" 15; then
      same_snapshot "$dir/snapshot.expected" "$DRIVE_C/scr0.kwv" || fail "c:\\scr0.kwv differs from $dir/snapshot.expected"
      wait_picture "$DRIVE_C/scr0.png" "$dir/monitor0.rgb" "$dir/snapshot.rgb" "$(geometry_size "$PRIMARY")" 10
    else
      fail "F12 did not write c:\\scr0.kwv"
    fi
    kill -0 "$pid" 2>/dev/null || fail "the run ended before the end action (activation, movement or F12 ended it)"
    wait_monitors "$dir/still" "$dir/monitor" 5 "$pid"
    end_run "$end" "$dir"
  fi

  wait_exit "$pid" 20
  [[ $exit_code == 0 ]] || fail "$end did not end the run with exit code 0 (got $exit_code)"
  if [[ $end == other-program ]]; then
    expect_line "$(cat "$dir/other-program.out")" "foreground DesktopProbeClass +20+20"
  fi
  expect_screen_size
  expect_windows VorlWndClass "0 windows"
  remove_snapshots
  end_case
}

# wait_log_lines LOG N SECONDS
wait_log_lines() {
  local deadline=$(( SECONDS + $3 ))
  while (( SECONDS < deadline )); do
    [[ -f $1 && $(grep -c '^call ' "$1") -ge $2 ]] && return 0
    sleep 0.1
  done
  return 1
}

# The stand-in PASSWORD.CPL refuses its first call and accepts the second: the
# pictures come back on every monitor in between; the primary's window owns
# the dialog.
password_case() {
  begin_case "desktop password"
  local dir
  dir=$(case_dir desktop_password)
  cp "$VORLITH_PASSWORD_CPL" "$dir/PASSWORD.CPL"
  local log=$dir/password-calls.log
  write_desktop_settings 3 32 40 default
  driver reg-set "$DESKTOP_KEY" ScreenSaveUsePassword 01000000 || fail "cannot write ScreenSaveUsePassword"
  expect_frames "$dir" 3 32 40 default || { end_case; return; }

  (cd "$dir" && exec bash "$VORLITH_GUI_SESSION" run "$VORLITH_GUI_DIR" "$dir/vorlith.scr" /s) &
  local pid=$!
  if wait_monitors "$dir/first" "$dir/monitor" 40 "$pid"; then
    xdotool key a
    if wait_log_lines "$log" 1 20; then
      if wait_monitors "$dir/again" "$dir/monitor" 40 "$pid"; then
        [[ $(grep -c '^call ' "$log") -eq 1 ]] || fail "the verifier was called again before the next end of the run"
        xdotool key b
        wait_log_lines "$log" 2 20 || fail "the second end of the run did not ask the verifier"
      fi
    else
      fail "the verifier was not called at the end of the run"
    fi
  fi
  wait_exit "$pid" 20
  [[ $exit_code == 0 ]] || fail "the saver did not end with exit code 0 (got $exit_code)"
  local wanted="attach
call 1 owner=VorlWndClass screen=$(geometry_size "$PRIMARY") cursor=shown
call 2 owner=VorlWndClass screen=$(geometry_size "$PRIMARY") cursor=shown
detach freed"
  [[ -f $log && $(cat "$log") == "$wanted" ]] ||
    fail "the verifier's log:"$'\n'"$(cat "$log" 2>/dev/null)"$'\n'"wanted:"$'\n'"$wanted"
  driver reg-delete "$DESKTOP_KEY" ScreenSaveUsePassword
  end_case
}

# res_size RES: width and height of that row of the resolution table
res_size() {
  local sizes=("320 200" "320 240" "400 300" "512 384" "640 400" "640 480" "800 600" "1024 768")
  echo "${sizes[$1]}"
}

# scaled_primary FRAME.rgb W H OUT.rgb: the primary monitor as the classic run
# shows a W x H frame where the display cannot take that mode: every pixel a
# k x k block for the largest whole k that fits, centred, black around.
scaled_primary() {
  local frame=$1 w=$2 h=$3 out=$4 size
  size=$(geometry_size "$PRIMARY")
  local mw=${size%x*} mh=${size#*x}
  local k=$(( mw / w < mh / h ? mw / w : mh / h ))
  (( k >= 1 )) || k=1
  local left=$(( (mw - k * w) / 2 )) top=$(( (mh - k * h) / 2 ))
  local x=$left y=$top
  (( x >= 0 )) && x=+$x
  (( y >= 0 )) && y=+$y
  "$CONVERT" -size "$size" xc:black \( -size "${w}x$h" -depth 8 "rgb:$frame" -sample "$(( k * 100 ))%" \) \
    -geometry "$x$y" -composite -depth 8 "rgb:$out"
}

# classic_case NAME RES MODEL IT ZOOM GRADIENT: a classic size on this session,
# where Wine cannot change the display mode: the classic frame scaled on the
# primary monitor (checked pixel for pixel), a black cover over the second
# monitor that never takes activation, F12 writing the classic frame's .kwv and
# picture at the classic size, a key ending the run with exit code 0, the second
# monitor back as it was.
classic_case() {
  local name=$1 res=$2 model=$3 it=$4 zoom=$5 gradient=$6 SECOND=${monitors[1]}
  begin_case "classic $name scaled where the mode cannot be set"
  local dir w h
  dir=$(case_dir "classic_$name")
  read -r w h <<<"$(res_size "$res")"
  driver reg-set --fresh "$SETTINGS_KEY" res "$(hex8 "$res")" a_re 0000 a_im 0000 model "$(hex16 "$model")" \
    it "$(hex8 "$it")" zoom "$(hex8 "$zoom")" cols1 "@$GRADIENTS/$gradient" || fail "cannot write the settings"
  driver reg-delete "$DESKTOP_KEY" ScreenSaveUsePassword
  FRAME_VIEW=classic expect_frame "$dir/frame" "$w" "$h" "$model" "$it" "$zoom" "$GRADIENTS/$gradient" ||
    { end_case; return; }
  scaled_primary "$dir/frame.rgb" "$w" "$h" "$dir/expected0.rgb" || fail "cannot build the scaled picture"
  driver snapshot-bytes --out "$dir/snapshot.expected" --c 0,0 --model "$model" --it "$it" --zoom "$zoom" \
    --gradient "$GRADIENTS/$gradient" || fail "cannot work out the snapshot bytes"
  remove_snapshots
  black_rgb "$SECOND" "$dir/expected1.rgb"
  xwd -root -silent >"$dir/before.xwd" && crop "$dir/before.xwd" "$SECOND" "$dir/before.rgb"
  cmp -s "$dir/expected1.rgb" "$dir/before.rgb" && fail "the second monitor is black before the run: nothing to see"

  (cd "$dir" && exec bash "$VORLITH_GUI_SESSION" run "$VORLITH_GUI_DIR" "$dir/vorlith.scr" /s) &
  local pid=$!
  if wait_monitors "$dir/shown" "$dir/expected" 40 "$pid"; then
    expect_screen_size
    expect_windows VorlCoverClass "$SECOND visible=1 popup=1 topmost=1 noactivate=1" "1 windows"
    xdotool mousemove 100 100 mousemove 300 200
    xdotool key F12
    if wait_file "$DRIVE_C/scr0.kwv" "$(stat -c %s "$dir/snapshot.expected")" 15; then
      same_snapshot "$dir/snapshot.expected" "$DRIVE_C/scr0.kwv" || fail "c:\\scr0.kwv differs from $dir/snapshot.expected"
      wait_picture "$DRIVE_C/scr0.png" "$dir/frame.rgb" "$dir/snapshot.rgb" "${w}x$h" 10
    else
      fail "F12 did not write c:\\scr0.kwv"
    fi
    kill -0 "$pid" 2>/dev/null || fail "the run ended before the key (movement or F12 ended it)"
    xdotool key a
  fi
  wait_exit "$pid" 20
  [[ $exit_code == 0 ]] || fail "a key did not end the run with exit code 0 (got $exit_code)"
  expect_windows VorlCoverClass "0 windows"
  expect_screen_size
  xwd -root -silent >"$dir/after.xwd" && crop "$dir/after.xwd" "$SECOND" "$dir/after.rgb"
  cmp -s "$dir/before.rgb" "$dir/after.rgb" || fail "the second monitor did not come back as it was"
  remove_snapshots
  end_case
}

make_gradients

# The picture of the screen for docs/screenshots, from the two-monitor session.
picture=
(( ${#monitors[@]} == 2 )) && picture=$VORLITH_CASES/desktop-two-monitors.png

#            name       model it   zoom gradient     end             picture
desktop_case key        3     32   40   default      key:a
desktop_case button     5     100  60   warm         click-last:1    "$picture"
desktop_case other      7     64   40   many_stops   other-program
password_case
# Where Wine cannot change display modes (the two-monitor session), the classic
# sizes are shown scaled; covers lie over the monitors other than the primary.
if (( ${#monitors[@]} > 1 )); then
  #            name      res model it  zoom gradient
  classic_case 320x200   0   3     32  40   default
  classic_case 320x240   1   5     64  60   warm
  classic_case 400x300   2   7     48  40   cool
  classic_case 512x384   3   0     100 20   many_stops
  classic_case 640x400   4   3     32  40   warm
  classic_case 640x480   5   1     255 40   default
  classic_case 800x600   6   2     32  40   cool
  classic_case 1024x768  7   3     32  40   default
fi

finish
