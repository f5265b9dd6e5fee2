#!/usr/bin/env bash
# The Debian package built by package_build.sh: exactly the hack, its settings
# page, vorlith on the PATH, vorlith-render, the built-in gradients' files and
# what a Debian package carries (copyright from the licence, changelog, manual
# pages), at the paths XScreenSaver and users look for them, stripped; the
# control fields, with Depends worked out from the libraries the programs link;
# lintian's verdict; and the programs running from the unpacked tree, presets
# by name among them.
# Environment (set by CMake): VORLITH_PACKAGE_DIR, VORLITH_VERSION,
# VORLITH_GRADIENTS (the presets' names, comma-separated), VORLITH_LICENSE.
source "$(dirname "$0")/lib.sh"
need VORLITH_PACKAGE_DIR VORLITH_VERSION VORLITH_GRADIENTS VORLITH_LICENSE

debs=("$VORLITH_PACKAGE_DIR"/*.deb)
deb=${debs[0]}
if [[ ! -f $deb ]]; then
  echo "no package in $VORLITH_PACKAGE_DIR (the package_build test makes it)" >&2
  exit 2
fi
unpacked=$VORLITH_PACKAGE_DIR/unpacked
rm -rf "$unpacked"
dpkg-deb -x "$deb" "$unpacked" || { echo "dpkg-deb -x failed on $deb" >&2; exit 1; }

HACK=usr/libexec/xscreensaver/vorlith
CONFIG=usr/share/xscreensaver/config/vorlith.xml
RENDER=usr/bin/vorlith-render
# The MP4 writer vorlith-render loads for --video alone.
VIDEO=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)/vorlith/vorlith-video.so
COPYRIGHT=usr/share/doc/vorlith/copyright

# ---- contents ----------------------------------------------------------------

# Every file with its mode; folders are allowed only on the way to them.
FILES=(
  "$HACK -rwxr-xr-x"
  "$CONFIG -rw-r--r--"
  "usr/share/applications/vorlith-settings.desktop -rw-r--r--"
  "$RENDER -rwxr-xr-x"
  "$VIDEO -rw-r--r--"
  "usr/bin/vorlith lrwxrwxrwx"
  "$COPYRIGHT -rw-r--r--"
  "usr/share/doc/vorlith/changelog.gz -rw-r--r--"
  "usr/share/man/man1/vorlith.1.gz -rw-r--r--"
  "usr/share/man/man1/vorlith-render.1.gz -rw-r--r--"
  "usr/bin/vorlith-wayland -rwxr-xr-x"
  "usr/share/man/man1/vorlith-wayland.1.gz -rw-r--r--"
)
# The built-in gradients, each as a text file too.
GRADIENTS=usr/share/vorlith/gradients
IFS=, read -ra gradient_names <<<"$VORLITH_GRADIENTS"
for name in "${gradient_names[@]}"; do FILES+=("$GRADIENTS/$name.gradient -rw-r--r--"); done

begin_case "contents: exactly the programs, the settings page, the gradients and the documents"
listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c failed"
allowed_dirs=()
for row in "${FILES[@]}"; do
  read -r path mode <<<"$row"
  line=$(awk -v p="./$path" '$6 == p' <<<"$listing")
  if [[ -z $line ]]; then fail "$path is missing"; continue; fi
  read -r got_mode owner _ <<<"$line"
  [[ $got_mode == "$mode" ]] || fail "$path has mode $got_mode, wanted $mode"
  [[ $owner == root/root ]] || fail "$path belongs to $owner, wanted root/root"
  dir=$path
  while [[ $dir == */* ]]; do
    dir=${dir%/*}
    allowed_dirs+=("./$dir/")
  done
done
while read -r mode owner _ _ _ path _; do
  [[ -n ${path:-} ]] || continue
  if [[ $mode == d* ]]; then
    printf '%s\n' "${allowed_dirs[@]}" | grep -qxF -- "$path" || fail "unexpected folder $path"
  else
    printf '%s\n' "${FILES[@]}" | awk '{print "./" $1}' | grep -qxF -- "$path" || fail "unexpected entry $path ($mode)"
  fi
done <<<"$listing"
end_case

begin_case "contents: binaries stripped, settings page names the hack"
for path in "$HACK" "$RENDER" "$VIDEO" usr/bin/vorlith-wayland; do
  if readelf -S "$unpacked/$path" | grep -q '\.symtab'; then fail "$path still has its symbol table"; fi
done
# xscreensaver-settings pairs a programs line with the page whose name is the
# line's first word.
grep -q '<screensaver name="vorlith"' "$unpacked/$CONFIG" || fail "$CONFIG does not name the hack vorlith"
grep -q '<command arg="--root"/>' "$unpacked/$CONFIG" || fail "$CONFIG does not pass --root"
end_case

begin_case "contents: the copyright file holds the project's licence, vorlith on the PATH is the hack"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' "$unpacked/$COPYRIGHT" ||
  fail "$COPYRIGHT is not in Debian's machine-readable form"
# Every line of the licence's grant, in the copyright file's continuation lines.
while IFS= read -r line; do
  [[ -z $line || $line == "MIT License" || $line == Copyright* ]] && continue
  grep -qxF -- " $line" "$unpacked/$COPYRIGHT" || fail "$COPYRIGHT lacks the licence's line '$line'"
done <"$VORLITH_LICENSE"
[[ $(readlink "$unpacked/usr/bin/vorlith") == ../libexec/xscreensaver/vorlith ]] ||
  fail "usr/bin/vorlith points to '$(readlink "$unpacked/usr/bin/vorlith")'"
end_case

begin_case "lintian: no error, no warning"
if command -v lintian >/dev/null; then
  report=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -E '^[EW]: ')
  [[ -z $report ]] || fail "lintian:"$'\n'"$report"
else
  fail "lintian is missing (tools/bootstrap.sh installs it)"
fi
end_case

# ---- control fields ----------------------------------------------------------

# field, then a pattern the whole value must match (bash regex).
FIELDS=(
  "Package ^vorlith$"
  "Version ^${VORLITH_VERSION//./\\.}(-[0-9A-Za-z.+~]+)?$"
  "Architecture ^$(dpkg --print-architecture)$"
  "Section ^x11$"
  "Maintainer ^[^<>]+<[^<>@]+@[^<>@]+>$"
  "Recommends (^|, )xscreensaver(,|$)"
  "Description ^[a-z].{8,79}$"
)

begin_case "control fields"
for row in "${FIELDS[@]}"; do
  read -r field pattern <<<"$row"
  value=$(dpkg-deb -f "$deb" "$field" | head -n 1)
  [[ $value =~ $pattern ]] || fail "$field is '$value', wanted /$pattern/"
done
end_case

# Packages the hack and vorlith-render need at least: C library, Xlib and its
# MIT-SHM extension, libpng, giflib and the FFmpeg libraries (their sonames in
# the names move with each FFmpeg release).
DEPENDS=(libc6 libx11-6 libxext6 libwayland-client0 libxkbcommon0 libpng16-16 'libgif[0-9]+' 'libavcodec[0-9]+' 'libavformat[0-9]+'
         'libswscale[0-9]+' 'libstdc\+\+6')

# package_of FILE: the installed package that holds FILE. dpkg knows a library
# by the path its package ships, which on a merged /usr may be the /lib one.
package_of() {
  local real candidate
  real=$(readlink -f "$1")
  for candidate in "$1" "${1#/usr}" "/usr${1#/usr}" "$real" "${real#/usr}"; do
    dpkg -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1 | grep . && return 0
  done
  return 0
}

begin_case "Depends: the shared libraries the programs link"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed -E 's/^ *([^ (]+).*/\1/')
for name in "${DEPENDS[@]}"; do
  grep -qxE -- "$name" <<<"$names" || fail "Depends lacks $name: $depends"
done
# Every library a program links comes from a package Depends names.
for path in "$HACK" "$RENDER" "$VIDEO" usr/bin/vorlith-wayland; do
  resolved=$(ldd "$unpacked/$path")
  for lib in $(readelf -d "$unpacked/$path" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p'); do
    file=$(awk -v l="$lib" '$1 == l && $2 == "=>" {print $3; exit}' <<<"$resolved")
    if [[ -z $file || $file == not ]]; then fail "$path needs $lib, which is not found"; continue; fi
    owner=$(package_of "$file")
    if [[ -z $owner ]]; then fail "$path needs $lib ($file), which no installed package holds"; continue; fi
    grep -qxF -- "$owner" <<<"$names" || fail "$path needs $lib of $owner, which Depends does not name"
  done
done
end_case

# ---- the unpacked programs ---------------------------------------------------

# name | command (run in the unpacked tree) | exit code | bytes on stdout ("-": some) |
# text stdout must hold ("": none)
RUNS=(
  "hack help|$HACK --help|0|-|usage: vorlith"
  "hack bad option|$HACK --no-such-option|2|0|"
  "vorlith on the PATH|usr/bin/vorlith --help|0|-|usage: vorlith"
  "wayland help|usr/bin/vorlith-wayland --help|0|-|usage: vorlith-wayland"
  "wayland bad option|usr/bin/vorlith-wayland --no-such-option|2|0|"
  "render 8x8 raw|$RENDER --size 8x8 --raw -|0|64|"
  "render 10x3 raw|$RENDER --size 10x3 --model 5 --it 7 --raw -|0|36|"
  "render palette|$RENDER --it 5 --palette|0|54|0x"
  "render ember by name|$RENDER --gradient ember --it 5 --palette|0|54|0x000010"
  "render the installed ember|$RENDER --gradient $GRADIENTS/ember.gradient --it 5 --palette|0|54|0x000010"
  "render bad option|$RENDER --no-such-option|2|0|"
)

for row in "${RUNS[@]}"; do
  IFS='|' read -r name command code bytes text <<<"$row"
  begin_case "unpacked: $name"
  read -ra words <<<"$command"
  out=$VORLITH_PACKAGE_DIR/run.out
  (cd "$unpacked" && "./${words[0]}" "${words[@]:1}") >"$out" 2>"$out.err"
  status=$?
  size=$(stat -c %s "$out")
  [[ $status == "$code" ]] || fail "'$command' exited $status, wanted $code: $(head -c 300 "$out.err")"
  if [[ $bytes == - ]]; then
    (( size > 0 )) || fail "'$command' printed nothing"
  else
    [[ $size == "$bytes" ]] || fail "'$command' wrote $size bytes, wanted $bytes"
  fi
  if [[ -n $text ]] && ! grep -qF -- "$text" "$out"; then fail "'$command' did not print '$text'"; fi
  end_case
done

# FFmpeg only in the MP4 writer, which the unpacked program finds beside it.
begin_case "unpacked: vorlith-render links no FFmpeg library and loads its MP4 writer for --video"
if readelf -d "$unpacked/$RENDER" | grep -qE 'NEEDED.*\[lib(avcodec|avformat|swscale|avutil)'; then
  fail "$RENDER links FFmpeg"
fi
clip=$VORLITH_PACKAGE_DIR/clip.mp4
rm -f "$clip"
(cd "$unpacked" && "./$RENDER" --size 16x16 --frames 2 --video "$clip") 2>"$clip.err" ||
  fail "--video failed: $(head -c 300 "$clip.err")"
[[ -s $clip ]] || fail "--video wrote no file"
end_case

finish
