#!/usr/bin/env bash
# vorlith.scr /s on the GUI session: the screen shows the engine's frame through
# the palette, pixel for pixel (c = 0 makes it a still picture); mouse movement and
# the wheel, releases and activation do not end the run, each F12 writes the next
# free c:\scr<n>.kwv with exact bytes, a key, a button, WM_CLOSE or deactivation ends
# it, the display mode is given back and the process exits 0. Nothing is written
# to the settings.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/gradients.sh"

# res_size RES: width and height of that row of the resolution table
res_size() {
  local sizes=("320 200" "320 240" "400 300" "512 384" "640 400" "640 480" "800 600" "1024 768")
  echo "${sizes[$1]}"
}

# Window messages that must not end a run: activation, key and button releases,
# the wheel, a system key (Alt+X, which DefWindowProc only beeps at).
NOT_ENDING=(6:1:0 0x101:0x41:0xC01E0001 0x202:0:0 0x205:0:0 0x208:0:0 0x20A:0x780000:0 0x104:0x58:0x202D0001)

end_run() {
  case $1 in
    key:*) xdotool key "${1#key:}" ;;
    click:*) xdotool click "${1#click:}" ;;
    close) driver post-message VorlWndClass 0x10:0:0 >/dev/null ;;
    deactivate) driver post-message VorlWndClass 6:0:0 >/dev/null ;;
  esac
}

# full_screen_case NAME RES IT TRIP MODEL ZOOM GRADIENT END EXISTING
# RES..GRADIENT "-" means: leave the value out of the store (its default).
# EXISTING: comma-separated numbers of snapshot files present before the run.
full_screen_case() {
  local name=$1 res=$2 it=$3 trip=$4 model=$5 zoom=$6 gradient=$7 end=$8 existing=$9
  begin_case "full screen $name"
  local dir
  dir=$(case_dir "full_screen_$name")

  local values=(a_re 0000 a_im 0000)
  [[ $res != - ]] && values+=(res "$(hex8 "$res")")
  [[ $it != - ]] && values+=(it "$(hex8 "$it")")
  [[ $trip != - ]] && values+=(trip "$(hex8 "$trip")")
  [[ $model != - ]] && values+=(model "$(hex16 "$model")")
  [[ $zoom != - ]] && values+=(zoom "$(hex8 "$zoom")")
  [[ $gradient != - ]] && values+=(cols1 "@$GRADIENTS/$gradient")
  driver reg-set --fresh "$SETTINGS_KEY" "${values[@]}" || fail "cannot write the settings"
  driver reg-delete "$DESKTOP_KEY" ScreenSaveUsePassword
  local stored
  stored=$(driver reg-dump "$SETTINGS_KEY")

  [[ $res == - ]] && res=1
  [[ $it == - ]] && it=32
  [[ $model == - ]] && model=3
  [[ $zoom == - ]] && zoom=40
  [[ $gradient == - ]] && gradient=default
  local w h
  read -r w h <<<"$(res_size "$res")"
  expect_frame "$dir/frame" "$w" "$h" "$model" "$it" "$zoom" "$GRADIENTS/$gradient" || { end_case; return; }

  remove_snapshots
  local n written=()
  for n in ${existing//,/ }; do echo "taken $n" >"$DRIVE_C/scr$n.kwv"; done
  # The two numbers two F12 presses must take: the first two free ones.
  for (( n = 0; ${#written[@]} < 2; n++ )); do [[ -f $DRIVE_C/scr$n.kwv ]] || written+=("$n"); done
  driver snapshot-bytes --out "$dir/snapshot.expected" --c 0,0 --model "$model" --it "$it" --zoom "$zoom" \
    --gradient "$GRADIENTS/$gradient" || fail "cannot work out the snapshot bytes"
  local snapshot_size
  snapshot_size=$(stat -c %s "$dir/snapshot.expected")

  (cd "$dir" && exec bash "$VORLITH_GUI_SESSION" run "$VORLITH_GUI_DIR" "$dir/vorlith.scr" /s) &
  local pid=$!

  local shown=0
  wait_screen "$dir/frame.rgb" "$w" "$h" 40 "$pid" && shown=1
  if kill -0 "$pid" 2>/dev/null; then
    # Movement, the wheel and the messages above must not end the run: after them
    # F12 must still be served, and that needs the message loop and the render
    # thread alive. (Posted messages come before input, so they are handled first.)
    driver post-message VorlWndClass "${NOT_ENDING[@]}" >/dev/null
    xdotool mousemove 10 10 mousemove $((w - 10)) $((h - 10)) mousemove_relative -- -5 -5 click 4 click 5
    # Each F12 writes the next free file; a second one never overwrites the first.
    for n in "${written[@]}"; do
      xdotool key F12
      if wait_file "$DRIVE_C/scr$n.kwv" "$snapshot_size" 15; then
        same_snapshot "$dir/snapshot.expected" "$DRIVE_C/scr$n.kwv" ||
          fail "c:\\scr$n.kwv differs from $dir/snapshot.expected: $(cmp -l "$dir/snapshot.expected" "$DRIVE_C/scr$n.kwv" | head -n 5 | tr '\n' ' ')"
      else
        fail "F12 did not write c:\\scr$n.kwv of $snapshot_size bytes (found: $(ls "$DRIVE_C" | grep kwv | tr '\n' ' '))"
        break
      fi
    done
    local alive=1
    kill -0 "$pid" 2>/dev/null || { alive=0; fail "the run ended before the end action (the input above ended it)"; }
    if (( shown && alive )); then
      capture "$w" "$h" "$dir/frame.rgb.seen"
      cmp -s "$dir/frame.rgb" "$dir/frame.rgb.seen" || fail "the picture changed after the mouse moved"
    fi
    end_run "$end"
  else
    fail "the saver ended by itself"
  fi

  wait_exit "$pid" 20
  [[ $exit_code == 0 ]] || fail "$end did not end the run with exit code 0 (got $exit_code)"
  expect_desktop_restored

  local files
  files=$(cd "$DRIVE_C" && ls scr*.kwv 2>/dev/null | sort | tr '\n' ' ')
  local wanted
  wanted=$(for n in ${existing//,/ } "${written[@]}"; do echo "scr$n.kwv"; done | sort | tr '\n' ' ')
  [[ $files == "$wanted" ]] || fail "snapshot files after the run: '$files', wanted '$wanted'"
  for n in ${existing//,/ }; do
    [[ $(cat "$DRIVE_C/scr$n.kwv") == "taken $n" ]] || fail "c:\\scr$n.kwv was overwritten"
  done
  [[ $(driver reg-dump "$SETTINGS_KEY") == "$stored" ]] || fail "the run changed the stored settings"
  remove_snapshots
  end_case
}

make_gradients

#                name      res it  trip model zoom gradient     end      existing
full_screen_case defaults  -   -   -    -     -    -            key:a    ""
full_screen_case it255     0   255 0    5     0    warm         click:1  0
full_screen_case triple    2   100 1    0     100  cool         click:3  0,1
full_screen_case stops256  5   64  -    7     40   many_stops   click:2  ""
full_screen_case closed    1   32  0    3     40   default      close    ""
full_screen_case inactive  3   48  1    2     60   warm         deactivate ""
# A stored limit of 0 counts up to 65536: indices 1..255 appear, all black.
full_screen_case limit0    0   0   0    0     0    warm         key:space ""

finish
