# Shared helpers of the end-to-end scripts. Sourced, not run.
# Environment (set by CMake): VORLITH_SCR, VORLITH_DRIVER, VORLITH_PASSWORD_CPL,
# VORLITH_RENDER, VORLITH_GUI_SESSION, VORLITH_GUI_DIR, VORLITH_CASES, and
# VORLITH_PROBE where the preview probe is built.
set -uo pipefail

for var in VORLITH_SCR VORLITH_DRIVER VORLITH_GUI_SESSION VORLITH_GUI_DIR VORLITH_CASES; do
  if [[ -z ${!var:-} ]]; then echo "$var is not set" >&2; exit 2; fi
done
if [[ ! -f $VORLITH_GUI_DIR/session.env ]]; then
  echo "no GUI session in $VORLITH_GUI_DIR (the e2e_gui_start test starts it)" >&2
  exit 2
fi
set -a
# shellcheck disable=SC1091
source "$VORLITH_GUI_DIR/session.env"
set +a
export WINEPREFIX=$VORLITH_GUI_DIR/prefix WINEDEBUG=-all

SETTINGS_KEY='SOFTWARE\QZ\Vorlith'
DESKTOP_KEY='Control Panel\Desktop'
DRIVE_C=$WINEPREFIX/drive_c
CONVERT=/usr/bin/convert
[[ -x $CONVERT ]] || CONVERT=convert

# shellcheck disable=SC1091
source "$(dirname "${BASH_SOURCE[0]}")/../../report.sh"

# expect_line TEXT LINE: TEXT (several lines) must contain LINE exactly.
expect_line() {
  if ! grep -qxF -- "$2" <<<"$1"; then fail "expected the line '$2' in:"$'\n'"$1"; fi
}

# ---- Windows programs in the session -----------------------------------------

# Wine's console output ends its lines with CR LF; the CRs are dropped.
win() { bash "$VORLITH_GUI_SESSION" run "$VORLITH_GUI_DIR" "$@" | tr -d '\r'; }
driver() { win "$VORLITH_DRIVER" "$@"; }

# A fresh folder for one case, holding its own copy of the saver.
case_dir() {
  local dir=$VORLITH_CASES/$1
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$VORLITH_SCR" "$dir/vorlith.scr"
  echo "$dir"
}

# ---- bytes -------------------------------------------------------------------

byte() { printf "\\x$(printf %02x "$(( $1 & 255 ))")"; }
le16() { byte "$1"; byte "$(( $1 >> 8 ))"; }
le32() { le16 "$(( $1 & 0xFFFF ))"; le16 "$(( ($1 >> 16) & 0xFFFF ))"; }
hex8() { printf %02x "$(( $1 & 255 ))"; }
hex16() { printf %02x%02x "$(( $1 & 255 ))" "$(( ($1 >> 8) & 255 ))"; }

# write_gradient FILE INTERPOLATION START END [COLOR POSITION_BITS]...
# The 2060-byte record: colors 0xRRGGBB, positions as f32 bit patterns.
write_gradient() {
  local file=$1 interpolation=$2 start=$3 end=$4
  shift 4
  local count=$(( $# / 2 ))
  {
    le16 "$count"; le16 "$interpolation"; le32 "$start"; le32 "$end"
    while (( $# )); do le32 "$1"; le32 "$2"; shift 2; done
    head -c $(( (256 - count) * 8 )) /dev/zero
  } >"$file"
}

# ---- expected frames ---------------------------------------------------------

# expect_frame OUT W H MODEL IT ZOOM GRADIENT [--flip]
# The engine's frame for c = 0 through its palette: OUT.raw, OUT.pal, OUT.rgb.
# FRAME_VIEW is the view of the mode under test: fit (desktop, preview) or
# classic (the classic full-screen sizes).
expect_frame() {
  local out=$1 w=$2 h=$3 model=$4 it=$5 zoom=$6 gradient=$7 flip=${8:-}
  if [[ ! -x ${VORLITH_RENDER:-} ]]; then
    fail "no vorlith-render at '${VORLITH_RENDER:-}': build the native tree first (make native)"
    return 1
  fi
  if ! "$VORLITH_RENDER" --model "$model" --it "$it" --zoom "$zoom" --size "${w}x$h" --c 0,0 \
      --view "${FRAME_VIEW:-fit}" --gradient "$gradient" --raw "$out.raw" --palette >"$out.pal"; then
    fail "vorlith-render failed for ${w}x$h model $model"
    return 1
  fi
  local lines
  lines=$(grep -c . "$out.pal")
  if (( lines != it + 1 )); then fail "vorlith-render printed $lines palette entries, wanted $((it + 1))"; fi
  if ! driver expect-image --raw "$out.raw" --size "${w}x$h" --palette "$out.pal" $flip --out "$out.rgb"; then
    fail "cannot build the expected picture $out.rgb"
    return 1
  fi
}

# ---- the screen --------------------------------------------------------------

# Geometry "WxH+X+Y" of Wine's virtual desktop on the X screen. It takes the size
# of the display mode that a program sets.
desktop_geometry() {
  xwininfo -root -tree 2>/dev/null | grep -m1 '"Default - Wine desktop"' |
    grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -n1
}

# capture W H OUT: the top-left W x H pixels of the desktop as 24-bit RGB.
capture() {
  local geometry x y
  geometry=$(desktop_geometry)
  x=$(sed -E 's/^[0-9]+x[0-9]+\+(-?[0-9]+)\+.*/\1/' <<<"$geometry")
  y=$(sed -E 's/.*\+(-?[0-9]+)$/\1/' <<<"$geometry")
  xwd -root -silent | "$CONVERT" xwd:- -crop "$1x$2+${x:-0}+${y:-0}" +repage -depth 8 "rgb:$3"
}

# wait_screen EXPECTED.rgb W H SECONDS PID: polls until the desktop is W x H and
# shows EXPECTED; gives up early when process PID has ended.
wait_screen() {
  local expected=$1 w=$2 h=$3 seconds=$4 pid=$5 last=$1.seen
  local deadline=$(( SECONDS + seconds ))
  while (( SECONDS < deadline )); do
    if [[ $(desktop_geometry) == "${w}x$h+"* ]]; then
      capture "$w" "$h" "$last" && cmp -s "$expected" "$last" && return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  local geometry
  geometry=$(desktop_geometry)
  fail "the screen (desktop $geometry) did not show the expected ${w}x$h frame; last capture $last"
  if [[ -f $last ]]; then driver diff-image "$expected" "$last" "${w}x$h" | head -n 12; fi
  return 1
}

# wait_exit PID SECONDS: waits for the background process and sets exit_code to
# its exit code, or to "timeout" after killing it. (Not for $(...): a subshell
# cannot wait for its parent's children.)
wait_exit() {
  local pid=$1 deadline=$(( SECONDS + $2 ))
  while kill -0 "$pid" 2>/dev/null && (( SECONDS < deadline )); do sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    exit_code=timeout
    return 1
  fi
  wait "$pid"
  exit_code=$?
}

# wait_file PATH SIZE SECONDS: until PATH exists with SIZE bytes.
wait_file() {
  local deadline=$(( SECONDS + $3 ))
  while (( SECONDS < deadline )); do
    [[ -f $1 && $(stat -c %s "$1") -eq $2 ]] && return 0
    sleep 0.1
  done
  return 1
}

# same_snapshot EXPECTED ACTUAL: equal bytes, where the f64 c.re and c.im of a
# c = 0 frame may carry either sign of zero (0 times a negative sine is -0).
same_snapshot() {
  local diffs
  diffs=$(cmp -l "$1" "$2" 2>&1)
  [[ -z $diffs ]] && return 0
  [[ $(stat -c %s "$1") -eq $(stat -c %s "$2") ]] || return 1
  ! grep -vxE ' *(16|24) +0 +200' <<<"$diffs" >/dev/null
}

# The desktop in its own mode again: no program holds a display mode. Wine
# resizes its desktop window a moment after the mode is given back.
expect_desktop_restored() {
  local geometry deadline=$(( SECONDS + 5 ))
  while geometry=$(desktop_geometry); [[ $geometry != 1024x768+* ]] && (( SECONDS < deadline )); do sleep 0.1; done
  [[ $geometry == 1024x768+* ]] || fail "the desktop stayed at '$geometry' after the run"
}

remove_snapshots() { rm -f "$DRIVE_C"/scr*.kwv "$DRIVE_C"/scr*.png "$DRIVE_C"/scr*.bmp; }

# ---- F12's folders and pictures ----------------------------------------------

# wait_picture FILE EXPECTED.rgb SEEN.rgb WxH SECONDS: the picture F12 saved (PNG
# or BMP) decodes to EXPECTED, top row first (polled: it may still be being written).
wait_picture() {
  local deadline=$(( SECONDS + $5 ))
  while (( SECONDS < deadline )); do
    [[ -s $1 ]] && "$CONVERT" "$1" -depth 8 "rgb:$3" 2>/dev/null && cmp -s "$2" "$3" && return 0
    sleep 0.2
  done
  fail "$1 does not show the frame on the screen (expected $2, decoded $3)"
  [[ -s $3 && $(stat -c %s "$3") -eq $(stat -c %s "$2") ]] && driver diff-image "$2" "$3" "$4" | head -n 12
  return 1
}

# The Wine user's Pictures folder, where F12 goes when C:\ cannot be written: what
# SHGetFolderPathA gives (C:\users\<user>\Pictures), as a Unix path. Wine makes it
# a link to the Unix home; the tests point it at TEST_PICTURES instead, so that
# nothing lands outside the prefix and the cases.
PICTURES_LINK=
TEST_PICTURES=$VORLITH_CASES/pictures

use_test_pictures() {
  local windows
  windows=$(driver pictures-folder) || { fail "SHGetFolderPathA knows no Pictures folder"; return 1; }
  if [[ ! $windows =~ ^[Cc]:\\ ]]; then fail "the Pictures folder '$windows' is not on C:"; return 1; fi
  PICTURES_LINK=$DRIVE_C/${windows:3}
  PICTURES_LINK=${PICTURES_LINK//\\//}
  # A run that was killed left the link of its own; the original is kept beside it.
  if [[ ! -e $PICTURES_LINK.vorlith-kept && ! -L $PICTURES_LINK.vorlith-kept ]] &&
     [[ -e $PICTURES_LINK || -L $PICTURES_LINK ]]; then
    mv "$PICTURES_LINK" "$PICTURES_LINK.vorlith-kept"
  fi
  rm -rf "$PICTURES_LINK" "$TEST_PICTURES"
  mkdir -p "$TEST_PICTURES"
  ln -s "$TEST_PICTURES" "$PICTURES_LINK"
}

# point_pictures TARGET: the Pictures folder is TARGET from now on.
point_pictures() { rm -f "$PICTURES_LINK"; ln -s "$1" "$PICTURES_LINK"; }

restore_pictures() {
  [[ -n $PICTURES_LINK ]] || return 0
  if [[ -e $PICTURES_LINK.vorlith-kept || -L $PICTURES_LINK.vorlith-kept ]]; then
    rm -rf "$PICTURES_LINK"
    mv "$PICTURES_LINK.vorlith-kept" "$PICTURES_LINK"
  fi
}

# C:\ read-only, for root as well, whose rights no file mode limits: drive_c
# bound over itself read-only (needs the right to mount, which root in CI has).
# Creating a file there then fails with "access denied", as in C:\ of a
# Windows user without administrator rights. False where mounting is refused.
make_drive_c_read_only() {
  mount --bind "$DRIVE_C" "$DRIVE_C" 2>/dev/null || return 1
  mount -o remount,ro,bind "$DRIVE_C" 2>/dev/null && return 0
  umount "$DRIVE_C"
  return 1
}

# Undoes it, and only it (a read-only mount on drive_c), also one that a killed
# run left behind. Wine's processes may hold the drive for a moment after a run.
make_drive_c_writable() {
  local deadline=$(( SECONDS + 10 ))
  while findmnt -rn -o OPTIONS --mountpoint "$DRIVE_C" 2>/dev/null | tail -n 1 | grep -qE '^ro(,|$)'; do
    if (( SECONDS >= deadline )); then umount -l "$DRIVE_C" || break; continue; fi
    umount "$DRIVE_C" 2>/dev/null || sleep 0.2
  done
}
