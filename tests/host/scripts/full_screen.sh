#!/usr/bin/env bash
# vorlith.scr /s on the GUI session: the screen shows the engine's frame through
# the palette, pixel for pixel (c = 0 makes it a still picture); mouse movement and
# the wheel, releases and activation do not end the run, each F12 writes the next
# free c:\scr<n>.kwv with exact bytes and c:\scr<n>.png beside it showing the frame
# on the screen (a number is used only where both names are free), a key, a
# button, WM_CLOSE or deactivation ends it, the display mode is given back and the
# process exits 0. Nothing is written to the settings. Without the Windows Imaging
# Component the picture is scr<n>.bmp; where C:\ cannot be written, F12 writes into
# the user's Pictures\Vorlith; where neither can be written, nothing, and the show
# goes on.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/gradients.sh"
# The classic sizes show the classic 4:3 region, whatever their shape.
FRAME_VIEW=classic

trap 'make_drive_c_writable; restore_pictures' EXIT
make_drive_c_writable
use_test_pictures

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
# EXISTING: comma-separated snapshot files present before the run: N for scrN.kwv,
# pN for a picture scrN.png without its .kwv.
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
  local n written=() taken=()
  for n in ${existing//,/ }; do
    if [[ $n == p* ]]; then taken+=("scr${n#p}.png"); else taken+=("scr$n.kwv"); fi
  done
  for n in "${taken[@]}"; do echo "taken $n" >"$DRIVE_C/$n"; done
  # The two numbers two F12 presses must take: the first two whose names are both free.
  for (( n = 0; ${#written[@]} < 2; n++ )); do
    [[ -f $DRIVE_C/scr$n.kwv || -f $DRIVE_C/scr$n.png ]] || written+=("$n")
  done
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
        wait_picture "$DRIVE_C/scr$n.png" "$dir/frame.rgb" "$dir/scr$n.rgb" "${w}x$h" 5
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
  files=$(cd "$DRIVE_C" && ls scr*.kwv scr*.png scr*.bmp 2>/dev/null | sort | tr '\n' ' ')
  local wanted
  wanted=$( (printf '%s\n' "${taken[@]}"; for n in "${written[@]}"; do echo "scr$n.kwv"; echo "scr$n.png"; done) |
    grep . | sort | tr '\n' ' ')
  [[ $files == "$wanted" ]] || fail "snapshot files after the run: '$files', wanted '$wanted'"
  for n in "${taken[@]}"; do
    [[ $(cat "$DRIVE_C/$n") == "taken $n" ]] || fail "c:\\$n was overwritten"
  done
  [[ -z $(ls -A "$TEST_PICTURES") ]] || fail "F12 wrote into the Pictures folder though C:\\ can be written"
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
full_screen_case closed    1   32  0    3     40   default      close    p0,2
full_screen_case inactive  3   48  1    2     60   warm         deactivate ""
# A stored limit of 0 counts up to 65536: indices 1..255 appear, all black.
full_screen_case limit0    0   0   0    0     0    warm         key:space ""

# folder_case SETUP: one run at 320x200, F12 pressed twice, with
#   no-wic         the Windows Imaging Component not loadable: c:\scr0.bmp, c:\scr1.bmp
#   c-read-only    C:\ not writable: both snapshots in Pictures\Vorlith, as scr0 and scr1
#   all-read-only  neither C:\ nor the Pictures folder writable: nothing is written,
#                  the show goes on and a key ends it with exit code 0
folder_case() {
  local setup=$1 w=320 h=200 model=2 it=48 zoom=60 gradient=warm
  begin_case "F12 $setup"
  local dir
  dir=$(case_dir "f12_$setup")
  driver reg-set --fresh "$SETTINGS_KEY" a_re 0000 a_im 0000 res 00 it "$(hex8 "$it")" model "$(hex16 "$model")" \
    zoom "$(hex8 "$zoom")" cols1 "@$GRADIENTS/$gradient" || fail "cannot write the settings"
  driver reg-delete "$DESKTOP_KEY" ScreenSaveUsePassword
  expect_frame "$dir/frame" "$w" "$h" "$model" "$it" "$zoom" "$GRADIENTS/$gradient" || { end_case; return; }
  driver snapshot-bytes --out "$dir/snapshot.expected" --c 0,0 --model "$model" --it "$it" --zoom "$zoom" \
    --gradient "$GRADIENTS/$gradient" || fail "cannot work out the snapshot bytes"
  local snapshot_size
  snapshot_size=$(stat -c %s "$dir/snapshot.expected")
  remove_snapshots
  rm -rf "${TEST_PICTURES:?}"/*

  # Where the files must land (none: nowhere) and what the saver runs with.
  local folder=$DRIVE_C extension=png read_only=$DRIVE_C/vorlith-read-only-pictures
  local launch=(run "$VORLITH_GUI_DIR" "$dir/vorlith.scr" /s)
  case $setup in
    no-wic)
      extension=bmp
      launch=(shell "$VORLITH_GUI_DIR" env "WINEDLLOVERRIDES=mscoree,mshtml=;windowscodecs=d" wine "$dir/vorlith.scr" /s) ;;
    c-read-only) folder=$TEST_PICTURES/Vorlith ;;
    # A Pictures folder on the read-only drive.
    all-read-only) folder=; mkdir -p "$read_only"; point_pictures "$read_only" ;;
  esac
  if [[ $setup == *read-only ]] && ! make_drive_c_read_only; then
    echo "SKIP [$current_case]: this machine refuses mount --bind, so C:\\ cannot be made read-only for root"
    point_pictures "$TEST_PICTURES"
    rmdir "$read_only" 2>/dev/null
    return
  fi

  (cd "$dir" && exec bash "$VORLITH_GUI_SESSION" "${launch[@]}") &
  local pid=$!
  if wait_screen "$dir/frame.rgb" "$w" "$h" 40 "$pid"; then
    local n
    for n in 0 1; do
      xdotool key F12
      [[ -n $folder ]] || { sleep 1; continue; }  # nothing to wait for: the request is served after a frame
      if wait_file "$folder/scr$n.kwv" "$snapshot_size" 15; then
        same_snapshot "$dir/snapshot.expected" "$folder/scr$n.kwv" || fail "$folder/scr$n.kwv differs from $dir/snapshot.expected"
        wait_picture "$folder/scr$n.$extension" "$dir/frame.rgb" "$dir/scr$n.rgb" "${w}x$h" 5
      else
        fail "F12 did not write $folder/scr$n.kwv of $snapshot_size bytes"
        break
      fi
    done
    if kill -0 "$pid" 2>/dev/null; then
      capture "$w" "$h" "$dir/frame.rgb.after"
      cmp -s "$dir/frame.rgb" "$dir/frame.rgb.after" || fail "the screen changed after F12"
    else
      fail "the run ended after F12"
    fi
    xdotool key a
  fi
  wait_exit "$pid" 20
  [[ $exit_code == 0 ]] || fail "a key did not end the run with exit code 0 (got $exit_code)"
  [[ $setup == *read-only ]] && make_drive_c_writable
  expect_desktop_restored

  local in_c in_pictures wanted_c= wanted_pictures=
  in_c=$(cd "$DRIVE_C" && ls scr* 2>/dev/null | sort | tr '\n' ' ')
  in_pictures=$(cd "$TEST_PICTURES" && find . -type f | sort | tr '\n' ' ')
  [[ $setup == no-wic ]] && wanted_c="scr0.bmp scr0.kwv scr1.bmp scr1.kwv "
  [[ $setup == c-read-only ]] && wanted_pictures="./Vorlith/scr0.kwv ./Vorlith/scr0.png ./Vorlith/scr1.kwv ./Vorlith/scr1.png "
  [[ $in_c == "$wanted_c" ]] || fail "files in C:\\ after the run: '$in_c', wanted '$wanted_c'"
  [[ $in_pictures == "$wanted_pictures" ]] || fail "files in the Pictures folder: '$in_pictures', wanted '$wanted_pictures'"
  if [[ $setup == all-read-only ]]; then
    [[ -z $(ls -A "$read_only") ]] || fail "F12 wrote into the read-only Pictures folder: $(ls -A "$read_only")"
    point_pictures "$TEST_PICTURES"
    rm -rf "$read_only"
  fi
  remove_snapshots
  end_case
}

folder_case no-wic
folder_case c-read-only
folder_case all-read-only

finish
