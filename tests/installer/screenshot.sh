#!/usr/bin/env bash
# A screenshot of the installer's licence page under Wine, for the README.
#   screenshot.sh BUILD-DIR OUTPUT.png
# BUILD-DIR is a Windows build: it takes installer/vorlith-setup.exe, or, while
# the build makes no 64-bit saver, the tests' installer (same pages). Run by hand.
set -euo pipefail
if [[ $# -ne 2 ]]; then echo "usage: $0 BUILD-DIR OUTPUT.png" >&2; exit 2; fi
build=$(cd "$1" && pwd)
mkdir -p "$(dirname "$2")"
out=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
here=$(cd "$(dirname "$0")" && pwd)
session=$here/../wine/gui-session.sh
dir=$build/installer-shots
probe=$build/tests/installer/installer-probe.exe
installer=$build/installer/vorlith-setup.exe
[[ -f $installer ]] || installer=$build/tests/installer/x64-standin/vorlith-setup.exe
if [[ ! -f $installer || ! -f $probe ]]; then echo "$0: the installer or installer-probe.exe is not built" >&2; exit 2; fi
export WINEARCH=win64

"$session" start "$dir"
trap '"$session" stop "$dir"' EXIT
"$session" run "$dir" "$installer" >/dev/null 2>&1 &
"$session" run "$dir" "$probe" click "Vorlith Setup" 1 30 >/dev/null
"$session" run "$dir" "$probe" wait-text "Vorlith Setup" "Permission is hereby granted" 10 >/dev/null
sleep 1  # the page's first paint

# The window's own X window: the Wine desktop's root image does not always hold
# the pixels of every window. The title ends in the page's subcaption, a space.
id=$("$session" shell "$dir" xdotool search --onlyvisible --name '^Vorlith Setup' | head -n 1)
"$session" shell "$dir" xwd -id "$id" -silent >"$dir/window.xwd"
convert "xwd:$dir/window.xwd" "$out"
echo "$out"
