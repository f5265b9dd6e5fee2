#!/usr/bin/env bash
# Preview mode. In process (the probe hosts the parent window and runs the saver's
# entry with "/p <parent>"), the preview window shows the engine's frame for c = 0
# mirrored top to bottom, for odd sizes too, and with c moving fast it shows at
# most 60 pictures a second (and still animates). Out of process (the real vorlith.scr
# /p <parent>), closing or destroying the parent, or closing the preview window,
# ends the saver with exit code 0; key, button, movement and deactivation messages
# do not, F12 writes no snapshot, and no setting is written.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/gradients.sh"

# probe_case NAME W H MODEL IT ZOOM GRADIENT
probe_case() {
  local name=$1 w=$2 h=$3 model=$4 it=$5 zoom=$6 gradient=$7
  begin_case "preview picture $name"
  if [[ -z ${VORLITH_PROBE:-} ]]; then
    fail "the preview probe is not built (no vorlith_host target)"
    end_case
    return
  fi
  local dir
  dir=$(case_dir "preview_$name")
  driver reg-set --fresh "$SETTINGS_KEY" a_re 0000 a_im 0000 model "$(hex16 "$model")" it "$(hex8 "$it")" \
    zoom "$(hex8 "$zoom")" cols1 "@$GRADIENTS/$gradient" || fail "cannot write the settings"
  if expect_frame "$dir/frame" "$w" "$h" "$model" "$it" "$zoom" "$GRADIENTS/$gradient" --flip; then
    local out
    out=$(win "$VORLITH_PROBE" "$w" "$h" "$dir/frame.rgb" "$dir/frame.rgb.seen" 15000 2>&1)
    echo "$out"
    expect_line "$out" "returned 0"
    expect_line "$out" "child window gone"
    if ! grep -qE "^child ${w}x$h title=Vorlith preview style=" <<<"$out"; then
      fail "the preview window is not a ${w}x$h window titled 'Vorlith preview'"
    fi
    if ! grep -qx match <<<"$out"; then
      fail "the preview did not show the mirrored frame"
      [[ -s $dir/frame.rgb.seen ]] && driver diff-image "$dir/frame.rgb" "$dir/frame.rgb.seen" "${w}x$h" | head -n 12
    fi
  fi
  end_case
}

# rate_case NAME W H MODEL: c moves fast (speeds 999, amplitudes 0.3), so every
# frame differs from the one before; the probe counts the changes over 3 s. The
# bounds leave room for timer jitter and a loaded machine; a preview that does not
# wait draws hundreds of frames a second here.
rate_case() {
  local name=$1 w=$2 h=$3 model=$4
  begin_case "preview frame rate $name"
  if [[ -z ${VORLITH_PROBE:-} ]]; then
    fail "the preview probe is not built (no vorlith_host target)"
    end_case
    return
  fi
  driver reg-set --fresh "$SETTINGS_KEY" s_re "$(hex16 999)" s_im "$(hex16 999)" a_re "$(hex16 30)" \
    a_im "$(hex16 30)" model "$(hex16 "$model")" || fail "cannot write the settings"
  local out
  out=$(win "$VORLITH_PROBE" --frame-rate "$w" "$h" 3000 2>&1)
  echo "$out"
  expect_line "$out" "returned 0"
  expect_line "$out" "child window gone"
  local counts frames samples ms
  counts=$(sed -nE 's/^frames ([0-9]+) samples ([0-9]+) in ([0-9]+) ms$/\1 \2 \3/p' <<<"$out")
  if [[ -z $counts ]]; then
    fail "the probe counted no frames"
  else
    read -r frames samples ms <<<"$counts"
    echo "     $(( frames * 1000 / ms )) frames/s, $(( samples * 1000 / ms )) samples/s"
    # The count can only see what it samples: it must look far more often than 60 times a second.
    (( samples * 1000 >= 200 * ms )) || fail "the probe sampled too rarely to see more than 60 frames a second"
    (( frames * 1000 <= 66 * ms )) || fail "the preview drew more than 60 frames a second"
    (( frames * 1000 >= 10 * ms )) || fail "the preview drew fewer than 10 frames a second"
  fi
  end_case
}

# parent_case NAME WxH ACTION
parent_case() {
  local name=$1 size=$2 action=$3
  begin_case "preview in a parent window: $name"
  local dir
  dir=$(case_dir "preview_parent_$name")
  driver reg-clear "$SETTINGS_KEY" || fail "cannot clear the settings"
  remove_snapshots
  local out
  out=$(driver launch --parent "$size" --wait preview --then "$action" --timeout 20000 -- "$dir/vorlith.scr" "/p %P")
  echo "$out"
  expect_line "$out" "found $size class=PreviewVorlWndClass title=Vorlith preview"
  expect_line "$out" "exit 0"
  local style
  style=$(sed -n 's/^style=//p' <<<"$out")
  if [[ -n $style ]] && (( (0x$style & 0x50000000) != 0x50000000 )); then
    fail "the preview window's style $style lacks WS_CHILD | WS_VISIBLE"
  fi
  [[ $action == poke-then-close-parent ]] && expect_line "$out" "alive after input"
  [[ -z $(ls "$DRIVE_C" | grep -i 'kwv$') ]] || fail "the preview wrote a snapshot"
  local stored
  stored=$(driver reg-dump "$SETTINGS_KEY")
  [[ -z $stored ]] || fail "the preview left settings behind (wanted an empty key): $stored"
  end_case
}

make_gradients

#          name     w    h    model it   zoom gradient
probe_case 150x113  150  113  3     32   40   default
probe_case 64x48    64   48   5     255  0    warm
probe_case 7x1      7    1    0     64   40   cool
probe_case 1x1      1    1    3     32   40   default
probe_case 33x2     33   2    7     100  100  many_stops
probe_case limit0   64   48   0     0    0    warm

#         name     w    h    model
rate_case 150x113  150  113  3

#           name            size     action
parent_case close_parent    150x113  close-parent
parent_case destroy_parent  150x113  destroy-parent
parent_case close_child     64x48    close
parent_case input           150x113  poke-then-close-parent
parent_case tiny            1x1      close-parent
parent_case one_row         7x1      destroy-parent

finish
