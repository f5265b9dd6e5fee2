#!/usr/bin/env bash
# package_build.sh CPACK_CONFIG DIR: builds the Debian package of this build
# tree into DIR (emptied first), as `make package` does, for the package tests.
set -euo pipefail
config=$1 dir=$2
rm -rf "$dir"
mkdir -p "$dir"
cpack --config "$config" -B "$dir"
debs=("$dir"/*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
  echo "package_build: expected one .deb in $dir, found: ${debs[*]}" >&2
  exit 1
fi
echo "package_build: ${debs[0]}"
