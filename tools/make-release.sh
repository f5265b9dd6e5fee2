#!/usr/bin/env bash
# The release folder (`make release`):
#   vorlith-setup.exe          the Windows installer
#   x86/vorlith.scr            the 32-bit saver, x64/vorlith.scr the 64-bit one
#   vorlith_<version>_<arch>.deb
#   vorlith-<version>.tar.gz   the sources of HEAD (git archive)
#   web/                       the web page (build/web), for any static web host
#   LICENSE
#   SHA256SUMS                 sha256sum's format, over every other file
#
#   make-release.sh                 builds everything, then gathers it into dist/
#   make-release.sh --gather OUT    gathers outputs already built into OUT
# The binaries must come from the sources the archive holds, so a build for a
# release refuses a working tree with changes. --gather takes its inputs from
# these variables (default: where the build writes them):
#   VORLITH_INSTALLER  build/windows/installer/vorlith-setup.exe
#   VORLITH_SCR_X86    build/windows/windows/vorlith.scr
#   VORLITH_SCR_X64    build/windows/windows/x64/vorlith.scr
#   VORLITH_DEB        the one .deb in build/package
#   VORLITH_WEB        the web page's folder (build/web); unset: the release has no web/
# JOBS: parallel build jobs (default: the number of processors).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

usage() { echo "usage: $0 [--gather OUT]" >&2; exit 2; }

version=$(sed -nE 's/^project\(Vorlith VERSION ([0-9]+(\.[0-9]+)*)[ )].*/\1/p' CMakeLists.txt)
[[ -n $version ]] || { echo "make-release: no version in CMakeLists.txt" >&2; exit 1; }

build_everything() {
  local jobs=${JOBS:-$(nproc)}
  if [[ -n $(git status --porcelain) ]]; then
    echo "make-release: the working tree has changes; commit them first, so that the binaries are built from the archived sources:" >&2
    git status --short >&2
    exit 1
  fi
  make JOBS="$jobs" native package windows web
  export VORLITH_WEB=$root/build/web
  # Fails, saying why, while the 64-bit saver is missing.
  cmake --build --preset windows -j "$jobs" --target vorlith_installer
}

# gather OUT: writes the release into a fresh folder beside OUT, then puts it
# in OUT's place; an OUT that holds anything but an earlier release is left alone.
gather() {
  local out=$1
  local installer=${VORLITH_INSTALLER:-$root/build/windows/installer/vorlith-setup.exe}
  local scr_x86=${VORLITH_SCR_X86:-$root/build/windows/windows/vorlith.scr}
  local scr_x64=${VORLITH_SCR_X64:-$root/build/windows/windows/x64/vorlith.scr}
  local deb=${VORLITH_DEB:-}
  if [[ -z $deb ]]; then
    local debs=("$root"/build/package/*.deb)
    [[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "make-release: expected one .deb in build/package (make package)" >&2; exit 1; }
    deb=${debs[0]}
  fi
  local input
  for input in "$installer" "$scr_x86" "$scr_x64" "$deb"; do
    [[ -f $input ]] || { echo "make-release: $input is missing" >&2; exit 1; }
  done
  local web=${VORLITH_WEB:-}
  if [[ -n $web && ! -f $web/index.html ]]; then
    echo "make-release: $web/index.html is missing (make web)" >&2
    exit 1
  fi
  if [[ -L $out ]] || [[ -e $out && ! -d $out ]] ||
     [[ -d $out && ! -f $out/SHA256SUMS && -n $(ls -A -- "$out") ]]; then
    echo "make-release: $out exists and is not a release folder; not replacing it" >&2
    exit 1
  fi

  local parent
  parent=$(dirname -- "$out")
  mkdir -p -- "$parent"
  local work
  work=$(mktemp -d -- "$parent/.release.XXXXXX")
  trap 'rm -rf -- "$work"' EXIT
  mkdir -- "$work/x86" "$work/x64"
  cp -- "$installer" "$work/vorlith-setup.exe"
  cp -- "$scr_x86" "$work/x86/vorlith.scr"
  cp -- "$scr_x64" "$work/x64/vorlith.scr"
  cp -- "$deb" "$work/$(basename -- "$deb")"
  cp -- "$root/LICENSE" "$work/LICENSE"
  [[ -z $web ]] || cp -R -- "$web" "$work/web"
  git -C "$root" archive --format=tar.gz --prefix="vorlith-$version/" -o "$work/vorlith-$version.tar.gz" HEAD
  (
    cd "$work"
    files=$(find . -type f -printf '%P\n' | LC_ALL=C sort)
    xargs -d '\n' sha256sum -- <<<"$files" >SHA256SUMS
  )
  chmod -R u=rwX,go=rX -- "$work"
  rm -rf -- "$out"
  mv -- "$work" "$out"
  trap - EXIT
  echo "release: $out"
  (cd "$out" && cat SHA256SUMS)
}

case ${1:-} in
  "") [[ $# -eq 0 ]] || usage; build_everything; gather "$root/dist" ;;
  --gather) [[ $# -eq 2 && -n $2 ]] || usage; gather "$2" ;;
  *) usage ;;
esac
