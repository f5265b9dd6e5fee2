#!/usr/bin/env bash
# imports.sh SCR PASSWORD_CPL ALLOWLIST MACHINE
# vorlith.scr is a GUI program for MACHINE (x86: 32-bit, for Windows XP SP3 and
# later; x64: for XP x64 and Server 2003 SP1, NT 5.2, and later) that the
# oldest of those systems can load: it imports system DLLs only (no C++ or GCC
# run-time DLLs, neither password library, both loaded at run time), and only
# functions listed in ALLOWLIST (tests/host/xp_imports.txt or x64_imports.txt,
# each documented for that system or older); its headers ask for no newer
# system than that one (5.1, 5.2). The stand-in verifier of the same machine
# exports its function undecorated.
set -uo pipefail
export LC_ALL=C  # one collation for sort and comm
scr=$1 cpl=$2 allowlist=$3 machine=$4
case $machine in
  x86) magic=010b oldest=501 oldest_system="Windows XP" ;;
  x64) magic=020b oldest=502 oldest_system="Windows XP x64 and Server 2003 SP1" ;;
  *) echo "unknown machine '$machine' (x86 or x64)" >&2; exit 2 ;;
esac
# This objdump reads 32-bit and 64-bit images alike.
objdump=x86_64-w64-mingw32-objdump
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

headers=$("$objdump" -p "$scr") || { echo "cannot read $scr" >&2; exit 2; }
[[ -r $allowlist ]] || { echo "cannot read $allowlist" >&2; exit 2; }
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

# Every imported function as "dll name", or "dll @ordinal" for one imported by
# ordinal. objdump lists a DLL's functions as "<tab>vma hint name", an ordinal
# import as "<tab>thunk ordinal <none>", under its "DLL Name:" line. The
# ordinal column is decimal for 32-bit images and hex for 64-bit ones, so the
# ordinal is read from the thunk: its low 16 bits, below the ordinal flag.
imports=$(awk '
  function low16(thunk,   digits, value, i) {
    digits = substr(thunk, length(thunk) - 3)
    value = 0
    for (i = 1; i <= 4; i++) value = value * 16 + index("0123456789abcdef", substr(digits, i, 1)) - 1
    return value
  }
  /^The Import Tables/ { inside = 1; next }
  inside && /^[^ \t]/ { inside = 0 }
  !inside { next }
  /DLL Name:/ { dll = tolower($3); next }
  dll != "" && /^\t/ && NF == 3 && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9a-f]+$/ {
    print dll, ($3 == "<none>" ? "@" low16($1) : $3)
  }' <<<"$headers" | sort -u)
echo "$(grep -c . <<<"$imports") imported functions"
for dll in $dlls; do
  grep -q "^$dll " <<<"$imports" || fail "found no imported function of $dll (is the objdump listing read right?)"
done

# The allowlist: comment lines start with #; every other line is "dll function".
allowed=$(awk -v file="$allowlist" '
  /^[ \t]*(#|$)/ { next }
  NF != 2 { printf "MALFORMED %s:%d: %s\n", file, NR, $0; next }
  { print tolower($1), $2 }' "$allowlist" | sort -u)
while read -r line; do
  [[ -n $line ]] && fail "not a 'dll function' line: ${line#MALFORMED }"
done < <(grep '^MALFORMED ' <<<"$allowed")
unlisted=$(comm -23 <(echo "$imports") <(grep -v '^MALFORMED ' <<<"$allowed"))
while read -r dll name; do
  [[ -n $dll ]] && fail "imports $dll $name, which is not in $(basename "$allowlist")"
done <<<"$unlisted"
[[ -z $unlisted ]] || echo "      (an entry needs a documented minimum system of $oldest_system or older; look newer functions up at run time)"

# InitCommonControls by its ordinal, 17.
grep -qx 'comctl32.dll @17' <<<"$imports" || fail "does not import ordinal 17 of comctl32.dll"
grep -qE 'Subsystem\s+0+2\s' <<<"$headers" || fail "not a Windows GUI program: $(grep Subsystem <<<"$headers")"
grep -qE "^Magic\s+$magic" <<<"$headers" || fail "not an $machine program: $(grep Magic <<<"$headers")"
# The loader refuses an image that asks for a newer subsystem or system version than its own.
for field in OSystem Subsystem; do
  major=$(awk -v f="Major${field}Version" '$1 == f { print $2 }' <<<"$headers")
  minor=$(awk -v f="Minor${field}Version" '$1 == f { print $2 }' <<<"$headers")
  if [[ -z $major || -z $minor ]] || (( major * 100 + minor > oldest )); then
    fail "${field} version '${major}.${minor}' is newer than that of $oldest_system, $(( oldest / 100 )).$(( oldest % 100 ))"
  fi
done

cpl_headers=$("$objdump" -p "$cpl") || { echo "cannot read $cpl" >&2; exit 2; }
grep -qE "^Magic\s+$magic" <<<"$cpl_headers" || fail "the test PASSWORD.CPL is not an $machine library"
exports=$(awk '/Ordinal\/Name Pointer\] Table/ { table = 1; next } table && NF == 0 { table = 0 } table { print $NF }' <<<"$cpl_headers")
[[ $exports == VerifyScreenSavePwd ]] || fail "the test PASSWORD.CPL exports '$exports'"

echo "$(( failed == 0 ? 1 : 0 )) passed, $(( failed == 0 ? 0 : 1 )) failed"
(( failed == 0 ))
