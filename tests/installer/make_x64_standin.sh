#!/usr/bin/env bash
# make_x64_standin.sh SCR_X86 OUT: the tests' stand-in for the 64-bit saver
# until the build makes one. It is the 32-bit saver with a marker appended, so
# its bytes differ and a test can tell which of the two an install put in place.
# Never shipped: only the test installer in this folder carries it.
set -euo pipefail
in=$1 out=$2
mkdir -p "$(dirname "$out")"
{ cat -- "$in"; printf '\nVORLITH TEST STAND-IN FOR THE 64-BIT SAVER (the 32-bit saver)\n'; } >"$out.tmp"
mv -f -- "$out.tmp" "$out"
