#!/usr/bin/env bash
# The command tail end to end: which mode a tail starts, whose window owns the
# configuration dialog, and what reaches the settings store. Every process exits 0.
# The configuration dialog is closed with its Cancel button; the save that
# follows writes all eleven values, exactly as they were loaded.
source "$(dirname "$0")/lib.sh"

# reg-dump lines of a store that held nothing: the defaults, custom colors white.
DEFAULT_GRADIENT_HEX=0000000000000000ffffff00$(printf '0%.0s' $(seq 4096))
DEFAULTS_SAVED="a_im 3 1400
a_re 3 1400
ccols 3 $(printf 'ffffff00%.0s' $(seq 16))
cols1 3 $DEFAULT_GRADIENT_HEX
it 3 20
model 3 0300
res 3 01
s_im 3 4600
s_re 3 3200
trip 3 00
zoom 3 28"

# A store with values the load corrects or ignores, and what the save writes back:
# res 9 -> 1; model 256 -> 0; a 4-byte it is too long -> 32; a 1-byte s_re of 16
# -> 16; 8 bytes of ccols fill entries 0 and 1, the rest stays 0; 12 bytes of
# cols1 replace the head of the default record.
ODD_STORE=(res 09 model 0001 it 40000000 s_re 10 ccols 1122330044556600 cols1 0000010030201000f0c08000)
ODD_SAVED="a_im 3 1400
a_re 3 1400
ccols 3 1122330044556600$(printf '0%.0s' $(seq 112))
cols1 3 0000010030201000f0c08000$(printf '0%.0s' $(seq 4096))
it 3 20
model 3 0000
res 3 01
s_im 3 4600
s_re 3 1000
trip 3 00
zoom 3 28"

prepare_store() {
  if [[ $1 == odd ]]; then
    driver reg-set --fresh "$SETTINGS_KEY" "${ODD_STORE[@]}" || fail "cannot write the settings"
  else
    driver reg-clear "$SETTINGS_KEY" || fail "cannot clear the settings"
  fi
}

# launch_saver NAME TAIL PARENT(yes|no) LAUNCH-OPTIONS...: sets $out.
launch_saver() {
  local name=$1 tail=$2 parent=$3
  shift 3
  local dir
  dir=$(case_dir "command_line_$name")
  local parent_option=()
  [[ $parent == yes ]] && parent_option=(--parent 200x150)
  out=$(driver launch "${parent_option[@]}" "$@" --timeout 20000 -- "$dir/vorlith.scr" "$tail")
  echo "$out"
}

# dialog_case NAME TAIL PARENT OWNER STORE
dialog_case() {
  local name=$1 tail=$2 parent=$3 owner=$4 store=$5
  begin_case "'$tail' opens the configuration dialog (owner $owner)"
  prepare_store "$store"
  launch_saver "$name" "$tail" "$parent" --wait "dialog:Vorlith configuration" --then cancel
  expect_line "$out" "owner=$owner"
  expect_line "$out" "exit 0"
  local saved wanted=$DEFAULTS_SAVED
  [[ $store == odd ]] && wanted=$ODD_SAVED
  saved=$(driver reg-dump "$SETTINGS_KEY")
  [[ $saved == "$wanted" ]] || fail "the save after Cancel wrote:"$'\n'"$saved"$'\n'"wanted:"$'\n'"$wanted"
  end_case
}

# full_screen_case NAME TAIL
full_screen_case() {
  local name=$1 tail=$2
  begin_case "'$tail' runs full screen"
  prepare_store empty
  launch_saver "$name" "$tail" no --wait window:VorlWndClass --then close
  expect_line "$out" "exit 0"
  grep -q '^found .* class=VorlWndClass title=Vorlith$' <<<"$out" || fail "no full-screen window titled Vorlith"
  local style
  style=$(sed -n 's/^style=//p' <<<"$out")
  [[ -n $style ]] && (( (0x$style & 0x91000000) == 0x91000000 )) ||
    fail "the full-screen window's style '$style' lacks WS_POPUP | WS_VISIBLE | WS_MAXIMIZE"
  [[ -z $(driver reg-dump "$SETTINGS_KEY") ]] || fail "full screen wrote settings"
  expect_desktop_restored
  end_case
}

# quiet_case NAME TAIL PARENT: ends at once, shows nothing, and saves nothing:
# the load leaves the empty key it created.
quiet_case() {
  local name=$1 tail=$2 parent=$3
  begin_case "'$tail' ends at once and saves nothing"
  prepare_store empty
  launch_saver "$name" "$tail" "$parent"
  expect_line "$out" "exit 0"
  local stored
  stored=$(driver reg-dump "$SETTINGS_KEY")
  [[ -z $stored ]] || fail "wanted an empty settings key, found: ${stored:0:200}"
  end_case
}

#                name         tail      parent owner  store
full_screen_case lower_s      "/s"
full_screen_case upper_s      "/S"
dialog_case      empty_tail   ""        no     none   empty
dialog_case      c_alone      "/c"      no     none   odd
dialog_case      c_parent     "/c:%P"   yes    parent empty
dialog_case      c_no_window  "/c 1234" no     none   empty
dialog_case      upper_c      "/C:%P"   yes    none   empty
dialog_case      s_blank      "/s "     no     none   empty
dialog_case      upper_a      "/A %P"   yes    none   empty
quiet_case       p_no_window  "/p 1234" no
quiet_case       p_alone      "/p"      no
quiet_case       a_alone      "/a"      no
quiet_case       a_parent     "/a %P"   yes

finish
