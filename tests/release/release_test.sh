#!/usr/bin/env bash
# make-release.sh --gather on the outputs already built: the Windows build's
# installer and savers, and a Debian package made from the native build as
# `make package` makes it. The folder it writes passes check_dist.sh and holds
# those very files; check_dist.sh catches a damaged release; a folder that is
# not a release is never replaced; a release build refuses changed sources.
# Environment (set by CMake): VORLITH_SOURCE_DIR, VORLITH_VERSION, VORLITH_WORK,
# VORLITH_NATIVE_CPACK_CONFIG, VORLITH_INSTALLER, VORLITH_SCR_X86,
# VORLITH_SCR_X64, VORLITH_X64_IS_STANDIN (1 while the tests' stand-in is used).
set -uo pipefail
for var in VORLITH_SOURCE_DIR VORLITH_VERSION VORLITH_WORK VORLITH_NATIVE_CPACK_CONFIG VORLITH_INSTALLER \
           VORLITH_SCR_X86 VORLITH_SCR_X64 VORLITH_X64_IS_STANDIN; do
  if [[ -z ${!var:-} ]]; then echo "$var is not set" >&2; exit 2; fi
done
# shellcheck disable=SC1091
source "$(dirname "$0")/../report.sh"
here=$(cd "$(dirname "$0")" && pwd)
release=$VORLITH_SOURCE_DIR/tools/make-release.sh
dist=$VORLITH_WORK/dist
check_options=()
(( VORLITH_X64_IS_STANDIN )) && check_options=(--x64-standin)
mkdir -p "$VORLITH_WORK"

gather() {
  VORLITH_INSTALLER=$VORLITH_INSTALLER VORLITH_SCR_X86=$VORLITH_SCR_X86 VORLITH_SCR_X64=$VORLITH_SCR_X64 \
    VORLITH_DEB=$deb bash "$release" --gather "$1"
}

begin_case "the Debian package of the native build"
deb=""
if [[ ! -f $VORLITH_NATIVE_CPACK_CONFIG ]]; then
  fail "no $VORLITH_NATIVE_CPACK_CONFIG: build the native tree first (make native)"
elif bash "$VORLITH_SOURCE_DIR/tests/package/package_build.sh" "$VORLITH_NATIVE_CPACK_CONFIG" "$VORLITH_WORK/deb" >"$VORLITH_WORK/deb.log" 2>&1; then
  deb=$(ls "$VORLITH_WORK"/deb/*.deb)
else
  fail "cpack failed: $(tail -n 5 "$VORLITH_WORK/deb.log")"
fi
end_case
[[ -n $deb ]] || finish

begin_case "make-release.sh --gather, twice over the same folder"
rm -rf -- "$dist"
gather "$dist" >"$VORLITH_WORK/gather.log" 2>&1 || fail "the first run failed: $(tail -n 5 "$VORLITH_WORK/gather.log")"
gather "$dist" >"$VORLITH_WORK/gather.log" 2>&1 || fail "the run over an earlier release failed: $(tail -n 5 "$VORLITH_WORK/gather.log")"
leftovers=$(find "$VORLITH_WORK" -maxdepth 1 -name '.release.*')
[[ -z $leftovers ]] || fail "left its work folders: $leftovers"
end_case

begin_case "the release folder: exactly its files, their checksums"
out=$(bash "$here/check_dist.sh" "$dist" "$VORLITH_VERSION" "${check_options[@]}") || fail "$out"
end_case

# dist file|the file it must be
SOURCES=(
  "vorlith-setup.exe|$VORLITH_INSTALLER"
  "x86/vorlith.scr|$VORLITH_SCR_X86"
  "x64/vorlith.scr|$VORLITH_SCR_X64"
  "$(basename "$deb")|$deb"
  "LICENSE|$VORLITH_SOURCE_DIR/LICENSE"
)
begin_case "each file is the one built"
for row in "${SOURCES[@]}"; do
  IFS='|' read -r name source <<<"$row"
  cmp -s -- "$source" "$dist/$name" || fail "$name is not $source"
done
end_case

begin_case "the source archive is HEAD"
archive=$dist/vorlith-$VORLITH_VERSION.tar.gz
listed=$(tar -tzf "$archive" | grep -v '/$' | sed "s|^vorlith-$VORLITH_VERSION/||" | LC_ALL=C sort)
tracked=$(git -C "$VORLITH_SOURCE_DIR" ls-tree -r --name-only HEAD | LC_ALL=C sort)
[[ $listed == "$tracked" ]] || fail "the archive's files differ from HEAD's: $(diff <(echo "$tracked") <(echo "$listed") | head -n 5)"
end_case

# name|what is done to a copy of the release
DAMAGES=(
  "a changed saver|printf x >>x86/vorlith.scr"
  "a stray file|touch notes.txt"
  "a file left out|rm LICENSE"
  "a checksum left out|sed -i '/LICENSE/d' SHA256SUMS"
  "a saver in the wrong folder|mv x86/vorlith.scr x64/vorlith.scr.x86"
)
for row in "${DAMAGES[@]}"; do
  IFS='|' read -r name damage <<<"$row"
  begin_case "check_dist.sh catches $name"
  copy=$VORLITH_WORK/damaged
  rm -rf -- "$copy"
  cp -a -- "$dist" "$copy"
  (cd "$copy" && eval "$damage")
  if bash "$here/check_dist.sh" "$copy" "$VORLITH_VERSION" "${check_options[@]}" >/dev/null; then
    fail "check_dist.sh passed a release with $name"
  fi
  end_case
done

begin_case "a folder that is not a release is not replaced"
keep=$VORLITH_WORK/not-a-release
rm -rf -- "$keep"
mkdir -p -- "$keep"
echo mine >"$keep/notes.txt"
if gather "$keep" >/dev/null 2>&1; then fail "make-release.sh wrote over $keep"; fi
[[ $(cat "$keep/notes.txt" 2>/dev/null) == mine ]] || fail "$keep/notes.txt was changed"
end_case

# A copy of the sources with one changed file: the release build stops before
# building anything.
begin_case "a release build refuses a working tree with changes"
clone=$VORLITH_WORK/clone
rm -rf -- "$clone"
if git clone -q --no-hardlinks "$VORLITH_SOURCE_DIR" "$clone" 2>"$VORLITH_WORK/clone.log"; then
  echo "# changed" >>"$clone/README.md"
  if (cd "$clone" && JOBS=1 timeout 60 bash tools/make-release.sh) >"$VORLITH_WORK/dirty.log" 2>&1; then
    fail "make-release.sh built a release from a changed tree"
  fi
  grep -q "the working tree has changes" "$VORLITH_WORK/dirty.log" || fail "it did not say why: $(head -c 300 "$VORLITH_WORK/dirty.log")"
  [[ ! -e $clone/build && ! -e $clone/dist ]] || fail "it built or wrote something before refusing"
else
  fail "git clone failed: $(cat "$VORLITH_WORK/clone.log")"
fi
rm -rf -- "$clone"
end_case

finish
