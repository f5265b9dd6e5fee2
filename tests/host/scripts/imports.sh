#!/usr/bin/env bash
# imports.sh SCR PASSWORD_CPL
# vorlith.scr is a GUI program that imports system DLLs only: no C++ or GCC
# run-time DLLs, and neither password library (both are loaded at run time).
# The stand-in verifier exports its function undecorated.
set -uo pipefail
scr=$1 cpl=$2
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

headers=$(i686-w64-mingw32-objdump -p "$scr") || { echo "cannot read $scr" >&2; exit 2; }
dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
echo "imports: $(tr '\n' ' ' <<<"$dlls")"
[[ -n $dlls ]] || fail "no imported DLL found"

system_dlls=(kernel32.dll user32.dll gdi32.dll ddraw.dll comctl32.dll comdlg32.dll advapi32.dll winmm.dll
  msvcrt.dll ntdll.dll shell32.dll ole32.dll oleaut32.dll version.dll uxtheme.dll shlwapi.dll)
for dll in $dlls; do
  known=0
  for system_dll in "${system_dlls[@]}"; do [[ $dll == "$system_dll" ]] && known=1; done
  (( known )) || fail "imports $dll, which is not a system DLL"
done
for dll in ddraw.dll winmm.dll user32.dll gdi32.dll advapi32.dll; do
  grep -qx "$dll" <<<"$dlls" || fail "does not import $dll"
done
for dll in mpr.dll password.cpl; do
  grep -qx "$dll" <<<"$dlls" && fail "imports $dll statically; it must be loaded at run time"
done
# InitCommonControls by its ordinal, 17.
awk '/DLL Name:/ { dll = tolower($3) } dll == "comctl32.dll" && $2 == "17" { found = 1 } END { exit !found }' \
  <<<"$headers" || fail "does not import ordinal 17 of comctl32.dll"
grep -qE 'Subsystem\s+0+2\s' <<<"$headers" || fail "not a Windows GUI program: $(grep Subsystem <<<"$headers")"
grep -qE '^Magic\s+010b' <<<"$headers" || fail "not a 32-bit program"

exports=$(i686-w64-mingw32-objdump -p "$cpl" |
  awk '/Ordinal\/Name Pointer\] Table/ { table = 1; next } table && NF == 0 { table = 0 } table { print $NF }')
[[ $exports == VerifyScreenSavePwd ]] || fail "the test PASSWORD.CPL exports '$exports'"

echo "$(( failed == 0 ? 1 : 0 )) passed, $(( failed == 0 ? 0 : 1 )) failed"
(( failed == 0 ))
