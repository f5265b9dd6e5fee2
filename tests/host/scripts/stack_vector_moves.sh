#!/usr/bin/env bash
# stack_vector_moves.sh SCR
# x64 Windows gives a function a stack aligned to 16 bytes only, and GCC cannot
# realign it further there (the unwind data of the SEH ABI has no way to say
# so), so a 32- or 64-byte spill slot may be 16 bytes off. An aligned move of a
# YMM or ZMM register to or from the stack (vmovaps, vmovdqa, ...) then faults
# on some calls and not others. vorlith.scr for x64 must hold none; Debian's
# mingw-w64 GCC emits unaligned moves throughout, and a compiler that does not
# needs its AVX units assembled with -Wa,-muse-unaligned-vector-move.
set -uo pipefail
scr=$1
listing=$(x86_64-w64-mingw32-objdump -d --no-show-raw-insn "$scr") || { echo "cannot read $scr" >&2; exit 2; }
wide=$(grep -cE '%[yz]mm[0-9]' <<<"$listing")
echo "$wide instructions on YMM or ZMM registers"
(( wide > 0 )) || { echo "FAIL: no AVX code found (is the disassembly read right?)"; echo "0 passed, 1 failed"; exit 1; }
aligned=$(grep -E '\s(vmovaps|vmovapd|vmovdqa|vmovdqa32|vmovdqa64|vmovntps|vmovntpd|vmovntdq|vmovntdqa)\s' <<<"$listing" |
  grep -E '%[yz]mm[0-9]' | grep -E '\(%r(sp|bp)[,)]')
if [[ -n $aligned ]]; then
  echo "FAIL: aligned vector moves on the stack:"
  head -n 20 <<<"$aligned"
  echo "0 passed, 1 failed"
  exit 1
fi
echo "1 passed, 0 failed"
