#!/usr/bin/env bash
# The project's layering, read from the sources: which folders each folder's
# files may include (quoted includes name a folder of the project first), and
# that <windows.h> appears only in the Windows host and its tests. Prints every
# include that breaks the rule and fails if there is one.
set -euo pipefail
root=${1:?usage: check_includes.sh SOURCE_DIR}
cd "$root"

# Allowed first path parts of a quoted include, per folder. Hosts (host/ with
# its resources/, x11/, wayland/) are reached only by themselves and tests/.
allowed_for() {
  case "$1" in
    engine) echo "engine" ;;
    gradient) echo "gradient" ;;
    core) echo "core engine gradient" ;;
    posix) echo "posix core engine gradient" ;;
    media) echo "media" ;;
    host) echo "host resources core engine gradient" ;;
    resources) echo "resources" ;;
    linux) echo "linux posix core engine gradient media" ;;
    x11) echo "x11 linux posix core engine gradient media" ;;
    wayland) echo "wayland linux posix core engine gradient media" ;;
    tools) echo "tools posix core engine gradient media tests" ;;
    tests) echo "*" ;;
    *) echo "" ;;
  esac
}

broken=0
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
  if [[ "$folder" != host && "$folder" != resources && "$folder" != tests ]] && grep -nqiE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<windows\.h>' "$file"; then
    echo "$file: includes <windows.h> outside the Windows host"; broken=1
  fi
done < <(find engine gradient core posix media linux host resources x11 wayland tools tests -type f \
           \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.rc' \) -print0 2>/dev/null)

if [[ $broken -ne 0 ]]; then
  echo "layering: includes above break the folders' rule" >&2
  exit 1
fi
echo "layering: every include keeps to its folder's rule"
