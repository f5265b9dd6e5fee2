#!/usr/bin/env bash
# The project's layering, read from the sources. Every top-level folder must be
# one this script knows (a new one is added to the table below, or the check
# fails); each folder's files may include only the folders its row names
# (quoted includes name a folder of the project first); the platform-free
# folders include no platform header; <windows.h> appears only in the Windows
# host and its tests. Prints every break of the rule and fails if there is one.
set -euo pipefail
root=${1:?usage: check_includes.sh SOURCE_DIR}
cd "$root"

# Folders of code: the first path parts a quoted include may name. Hosts
# (windows/ with its resources/, x11/, wayland/, web/) are reached only by
# themselves and tests/.
code_folders="engine gradient core posix media ui linux windows resources x11 wayland web tools tests"
allowed_for() {
  case "$1" in
    engine) echo "engine" ;;
    gradient) echo "gradient" ;;
    core) echo "core engine gradient" ;;
    posix) echo "posix core engine gradient" ;;
    media) echo "media" ;;
    ui) echo "ui core engine gradient" ;;
    windows) echo "windows resources core engine gradient ui" ;;
    resources) echo "resources" ;;
    linux) echo "linux posix ui core engine gradient media" ;;
    x11) echo "x11 linux posix ui core engine gradient media" ;;
    wayland) echo "wayland linux posix ui core engine gradient media" ;;
    web) echo "web ui core engine gradient media" ;;
    tools) echo "tools linux posix core engine gradient media tests" ;;
    tests) echo "*" ;;
    *) echo "" ;;
  esac
}
# Folders without code of ours to check, and what the build leaves.
other_folders=".ci .git build cmake docs installer packaging node_modules"
# Platform-free: the standard library alone.
platform_free="engine gradient core ui"

broken=0
for dir in */ .[!.]*/; do
  [[ -d "$dir" ]] || continue
  name=${dir%/}
  if [[ " $code_folders $other_folders " != *" $name "* ]]; then
    echo "$name/: a folder the layering rule does not know (add it to tests/layering/check_includes.sh)"
    broken=1
  fi
done

existing=()
for f in $code_folders; do [[ -d "$f" ]] && existing+=("$f"); done
while IFS= read -r -d '' file; do
  folder=${file%%/*}
  allowed=$(allowed_for "$folder")
  while IFS=: read -r line text; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$text")
    [[ "$target" == */* ]] || continue  # a header beside the file
    first=${target%%/*}
    # tools/ may use only the test support of tests/.
    if [[ "$folder" == tools && "$first" == tests && "$target" != tests/support/* ]]; then
      echo "$file:$line: includes $target (tools/ may use tests/support/ only)"; broken=1; continue
    fi
    [[ "$allowed" == "*" ]] && continue
    if [[ " $allowed " != *" $first "* ]]; then
      echo "$file:$line: includes $target ($folder/ may include: $allowed)"; broken=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  if [[ " $platform_free " == *" $folder "* ]]; then
    # The C library's own headers (<cstdint>, <cmath>) have no .h; a <name.h>
    # or a <dir/name> header is the platform's, but for the compiler's vector
    # intrinsics, which the SIMD units of engine/ include.
    while IFS=: read -r line text; do
      header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<([^>]*)>.*/\1/' <<<"$text")
      case "$header" in
        *intrin.h | cpuid.h | wasm_simd128.h | arm_neon.h) continue ;;
      esac
      if [[ "$header" == *.h || "$header" == */* ]]; then
        echo "$file:$line: includes the platform header <$header> in the platform-free $folder/"; broken=1
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' "$file" || true)
  elif [[ "$folder" != windows && "$folder" != resources && "$folder" != tests ]] &&
       grep -nqiE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<windows\.h>' "$file"; then
    echo "$file: includes <windows.h> outside the Windows host"; broken=1
  fi
done < <(find "${existing[@]}" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.rc' \) \
           -not -path 'tests/layering/fixtures/*' -print0 2>/dev/null)

if [[ $broken -ne 0 ]]; then
  echo "layering: the lines above break the folders' rule" >&2
  exit 1
fi
echo "layering: every folder is known and every include keeps to its folder's rule"
