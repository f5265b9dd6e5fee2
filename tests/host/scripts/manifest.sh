#!/usr/bin/env bash
# manifest.sh SCR ARCHITECTURE WORK_DIR
# The manifest built into vorlith.scr (resource 1 of type 24) as Windows reads
# it: well-formed XML (Windows refuses to start a program whose manifest is
# not), naming the processor the program is for (x86 or amd64; Windows refuses
# another), and per-monitor DPI aware: dpiAwareness "PerMonitorV2, PerMonitor"
# for Windows 10 1607 and later, dpiAware "true/pm" for Windows Vista to 8.1,
# each in its own namespace inside application/windowsSettings, as the system
# looks them up there. WORK_DIR (made afresh) keeps the manifest that was read.
set -uo pipefail
scr=$1 architecture=$2 work=$3
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
rm -rf "$work"
mkdir -p "$work" || exit 2

# The resource section holds the manifest's bytes as they are; they are the
# one XML document in it.
x86_64-w64-mingw32-objcopy -O binary --only-section=.rsrc "$scr" "$work/rsrc" || { echo "cannot read $scr" >&2; exit 2; }
perl -0777 -ne 'print $1 if /(<\?xml.*?<\/assembly>)/s' "$work/rsrc" >"$work/manifest.xml"
[[ -s $work/manifest.xml ]] || { echo "FAIL: no manifest in $scr"; echo "0 passed, 1 failed"; exit 1; }
xmllint --noout "$work/manifest.xml" || fail "the manifest is not well-formed XML"

# element NAME NAMESPACE: an XPath step that matches the name in that namespace only.
element() { echo "*[local-name()='$1' and namespace-uri()='$2']"; }
v1=urn:schemas-microsoft-com:asm.v1
v3=urn:schemas-microsoft-com:asm.v3
settings=/$(element assembly $v1)/$(element application $v3)/$(element windowsSettings $v3)
value() { xmllint --xpath "string($1)" "$work/manifest.xml" 2>/dev/null; }
# expect WHAT XPATH WANTED
expect() {
  local seen
  seen=$(value "$2")
  [[ $seen == "$3" ]] || fail "$1 is '$seen', wanted '$3'"
}

expect "processorArchitecture" "/$(element assembly $v1)/$(element assemblyIdentity $v1)/@processorArchitecture" \
  "$architecture"
expect "dpiAwareness" "$settings/$(element dpiAwareness http://schemas.microsoft.com/SMI/2016/WindowsSettings)" \
  "PerMonitorV2, PerMonitor"
expect "dpiAware" "$settings/$(element dpiAware http://schemas.microsoft.com/SMI/2005/WindowsSettings)" "true/pm"
expect "the number of windowsSettings elements" "count($settings)" 1

if (( failed )); then echo "the manifest:"; cat "$work/manifest.xml"; fi
echo "$(( failed == 0 ? 1 : 0 )) passed, $(( failed == 0 ? 0 : 1 )) failed"
(( failed == 0 ))
