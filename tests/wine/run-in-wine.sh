#!/usr/bin/env bash
# run-in-wine.sh PREFIX PROGRAM ARGS...
# Runs a Windows console program under Wine and returns its exit code. The prefix
# is made once and shared by every test of the run (making one takes ~10 s).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/private-profile.sh"
export WINEPREFIX=$1; shift
# The 32-bit saver and its tests run in 32-bit prefixes, also where wine64 is installed.
export WINEARCH=${WINEARCH:-win32}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

if [[ ! -f $WINEPREFIX/.vorlith-ready ]]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [[ ! -f $WINEPREFIX/.vorlith-ready ]]; then
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    make_profile_private "$WINEPREFIX"
    touch "$WINEPREFIX/.vorlith-ready"
  fi
  exec 9>&-
fi

exec wine "$@"
