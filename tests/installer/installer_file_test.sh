#!/usr/bin/env bash
# What vorlith-setup.exe declares: a 32-bit program (it runs on both Windows and
# picks the saver itself), a manifest that asks for administrator rights, the
# Unicode build of NSIS, and the version and names of the project.
# Environment (set by CMake): VORLITH_INSTALLER, VORLITH_PROBE, VORLITH_VERSION,
# VORLITH_RUN_IN_WINE, VORLITH_WINEPREFIX.
set -uo pipefail
for var in VORLITH_INSTALLER VORLITH_PROBE VORLITH_VERSION VORLITH_RUN_IN_WINE VORLITH_WINEPREFIX; do
  if [[ -z ${!var:-} ]]; then echo "$var is not set" >&2; exit 2; fi
done
# shellcheck disable=SC1091
source "$(dirname "$0")/../report.sh"

probe() { bash "$VORLITH_RUN_IN_WINE" "$VORLITH_WINEPREFIX" "$VORLITH_PROBE" "$@" | tr -d '\r'; }

begin_case "a 32-bit Windows GUI program"
headers=$(i686-w64-mingw32-objdump -p "$VORLITH_INSTALLER") || fail "objdump cannot read $VORLITH_INSTALLER"
grep -q 'file format pei-i386' <<<"$headers" || fail "not a 32-bit x86 program"
grep -qE '^Subsystem\s+00000002' <<<"$headers" || fail "not a GUI program"
end_case

begin_case "the manifest asks for administrator rights"
manifest=$(probe manifest "$VORLITH_INSTALLER") || fail "no manifest: $manifest"
grep -qE '<requestedExecutionLevel[^>]*level="requireAdministrator"' <<<"$manifest" ||
  fail "the manifest does not require administrator rights:"$'\n'"$manifest"
grep -qE '<requestedExecutionLevel[^>]*uiAccess="false"' <<<"$manifest" || fail "the manifest asks for uiAccess"
end_case

# A Unicode NSIS build calls the W functions of Windows; an ANSI one the A functions.
begin_case "Unicode"
imports=$(sed -nE 's/^\s+[0-9a-f]+\s+[0-9]+\s+([A-Za-z0-9_]+)$/\1/p' <<<"$headers")
for name in CreateFileW CreateProcessW RegSetValueExW SetWindowTextW; do
  grep -qx "$name" <<<"$imports" || fail "does not import $name"
done
for name in CreateFileA CreateProcessA RegSetValueExA SetWindowTextA; do
  grep -qx "$name" <<<"$imports" && fail "imports the ANSI $name"
done
end_case

# name|value
VERSION_STRINGS=(
  "ProductName|Vorlith"
  "ProductVersion|$VORLITH_VERSION"
  "FileVersion|$VORLITH_VERSION"
  "CompanyName|the Vorlith authors"
)
begin_case "version information"
for row in "${VERSION_STRINGS[@]}"; do
  IFS='|' read -r name want <<<"$row"
  got=$(probe version "$VORLITH_INSTALLER" "$name")
  [[ $got == "$want" ]] || fail "$name is '$got', wanted '$want'"
done
end_case

finish
