#!/usr/bin/env bash
# Screenshots of the configuration dialog and the Colors editor under Wine.
#   screenshots.sh BUILD-DIR OUTPUT-DIR
# BUILD-DIR is a Windows build holding vorlith.scr and dialogs_shot_driver.exe;
# writes OUTPUT-DIR/configuration.png and OUTPUT-DIR/colors.png.
set -euo pipefail
if [[ $# -ne 2 ]]; then echo "usage: $0 BUILD-DIR OUTPUT-DIR" >&2; exit 2; fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
session=$here/../wine/gui-session.sh
dir=$build/dialogs-shots
saver=$(find "$build" -name vorlith.scr -print -quit)
driver=$(find "$build" -name dialogs_shot_driver.exe -print -quit)
if [[ -z $saver || -z $driver ]]; then echo "$0: vorlith.scr or dialogs_shot_driver.exe not built" >&2; exit 2; fi

"$session" start "$dir"
trap '"$session" stop "$dir"' EXIT
# A store of defaults, so that the pictures show the opening values.
"$session" shell "$dir" wine reg delete 'HKCU\SOFTWARE\QZ\Vorlith' /f >/dev/null 2>&1 || true

# The window's own X window: the Wine desktop's root image does not always hold
# the pixels of every window.
capture() {  # capture NAME TITLE
  local id
  id=$("$session" shell "$dir" xwininfo -name "$2" | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
  "$session" shell "$dir" xwd -id "$id" -silent >"$dir/window.xwd"
  convert "xwd:$dir/window.xwd" "$out/$1.png"
  echo "$out/$1.png"
}

"$session" run "$dir" "$driver" configuration "$saver"
capture configuration "Vorlith configuration"
"$session" run "$dir" "$driver" colors
capture colors "Colors"
"$session" run "$dir" "$driver" close
