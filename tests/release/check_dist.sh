#!/usr/bin/env bash
# check_dist.sh DIST VERSION [--x64-standin]
# A release folder as tools/make-release.sh writes it: exactly its seven files,
# SHA256SUMS over every other one and matching them (sha256sum -c), each
# program for its processor, the archive and the package of VERSION. With
# --x64-standin (the tests' release, until the build makes the 64-bit saver)
# x64/vorlith.scr is not checked to be a 64-bit program.
# Prints each fault; exit code 0 when there is none.
set -uo pipefail
export LC_ALL=C
if [[ $# -lt 2 || $# -gt 3 || ( $# -eq 3 && $3 != --x64-standin ) ]]; then
  echo "usage: $0 DIST VERSION [--x64-standin]" >&2
  exit 2
fi
dist=$1 version=$2 standin=${3:-}
faults=0
fault() { echo "$dist: $*"; faults=$((faults + 1)); }
[[ -d $dist ]] || { echo "$dist is not a folder" >&2; exit 2; }

deb=vorlith_${version}_$(dpkg --print-architecture).deb
archive=vorlith-$version.tar.gz
expected=$(printf '%s\n' LICENSE SHA256SUMS vorlith-setup.exe x86/vorlith.scr x64/vorlith.scr "$deb" "$archive" | sort)

files=$(cd "$dist" && find . -mindepth 1 ! -type d -printf '%P\n' | sort)
[[ $files == "$expected" ]] || fault "holds"$'\n'"$files"$'\n'"wanted"$'\n'"$expected"
folders=$(cd "$dist" && find . -mindepth 1 -type d -printf '%P\n' | sort)
[[ $folders == $'x64\nx86' ]] || fault "has the folders '${folders//$'\n'/ }', wanted 'x64 x86'"
links=$(cd "$dist" && find . -type l -printf '%P ')
[[ -z $links ]] || fault "holds links: $links"

# ---- checksums ---------------------------------------------------------------
if [[ -f $dist/SHA256SUMS ]]; then
  bad_lines=$(grep -vnE '^[0-9a-f]{64}  [^ ].*$' "$dist/SHA256SUMS")
  [[ -z $bad_lines ]] || fault "SHA256SUMS has lines not in sha256sum's format: $bad_lines"
  listed=$(sed -E 's/^[0-9a-f]{64}  //' "$dist/SHA256SUMS" | sort)
  others=$(grep -vx SHA256SUMS <<<"$files")
  [[ $listed == "$others" ]] || fault "SHA256SUMS lists"$'\n'"$listed"$'\n'"for the files"$'\n'"$others"
  [[ -z $(uniq -d <<<"$listed") ]] || fault "SHA256SUMS lists a file twice"
  out=$(cd "$dist" && sha256sum -c --strict --quiet SHA256SUMS 2>&1) || fault "sha256sum -c: $out"
else
  fault "no SHA256SUMS"
fi

# ---- what each file is ---------------------------------------------------------
format() { i686-w64-mingw32-objdump -f "$1" 2>/dev/null | sed -nE 's/.*file format (.*)$/\1/p'; }
[[ $(format "$dist/vorlith-setup.exe") == pei-i386 ]] || fault "vorlith-setup.exe is not a 32-bit Windows program"
[[ $(format "$dist/x86/vorlith.scr") == pei-i386 ]] || fault "x86/vorlith.scr is not a 32-bit Windows program"
if [[ $standin != --x64-standin ]]; then
  [[ $(x86_64-w64-mingw32-objdump -f "$dist/x64/vorlith.scr" 2>/dev/null | sed -nE 's/.*file format (.*)$/\1/p') == pei-x86-64 ]] ||
    fault "x64/vorlith.scr is not a 64-bit Windows program"
fi
if [[ -f $dist/$deb ]]; then
  [[ $(dpkg-deb -f "$dist/$deb" Package 2>/dev/null) == vorlith ]] || fault "$deb is not the vorlith package"
  [[ $(dpkg-deb -f "$dist/$deb" Version 2>/dev/null) == "$version" ]] || fault "$deb is not version $version"
fi
if [[ -f $dist/$archive ]]; then
  entries=$(tar -tzf "$dist/$archive" 2>/dev/null) || fault "$archive is not a gzip'd tar archive"
  outside=$(grep -v "^vorlith-$version/" <<<"$entries" | head -n 3)
  [[ -z $outside ]] || fault "$archive has entries outside vorlith-$version/: $outside"
  tar -xzOf "$dist/$archive" "vorlith-$version/LICENSE" 2>/dev/null | cmp -s - "$dist/LICENSE" ||
    fault "$archive does not hold the LICENSE beside it"
fi

(( faults == 0 ))
