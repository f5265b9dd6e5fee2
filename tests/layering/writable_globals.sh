#!/usr/bin/env bash
# No process-wide mutable state in the built code: every object of a writable
# section (.data, .bss and their thread-local kin; not .data.rel.ro, which is
# read-only once relocated) in the given libraries and objects must match a
# line of the allow-list, a file of extended regular expressions with a reason
# after each ("#"). Prints each object that matches none and fails.
set -euo pipefail
allow=${1:?usage: writable_globals.sh ALLOW_LIST OBJDUMP FILE...}
objdump=${2:?usage: writable_globals.sh ALLOW_LIST OBJDUMP FILE...}
shift 2
[[ $# -gt 0 ]] || { echo "writable globals: no file to check" >&2; exit 1; }

patterns=$(sed -E 's/[[:space:]]+#.*$//; /^[[:space:]]*(#|$)/d' "$allow")
found=0
for file in "$@"; do
  while IFS= read -r name; do
    if [[ -n "$patterns" ]] && grep -qxE -f <(printf '%s\n' "$patterns") <<<"$name"; then continue; fi
    echo "$(basename "$file"): writable object $name"
    found=1
  done < <("$objdump" -tC "$file" 2>/dev/null |
           awk -F'\t' 'NF >= 2 {
                  n = split($1, left, " "); section = left[n]
                  if (left[n - 1] != "O" && left[n - 2] != "O") next
                  if (section !~ /^\.(data|bss|tdata|tbss)(\.|$)/ || section ~ /^\.data\.rel\.ro/) next
                  name = $2; sub(/^[0-9a-f]+[[:space:]]+/, "", name); sub(/^\.hidden[[:space:]]+/, "", name)
                  print name }' | sort -u)
done
if [[ $found -ne 0 ]]; then
  echo "writable globals: the objects above are process-wide mutable state outside the allow-list" >&2
  exit 1
fi
echo "writable globals: none outside the allow-list in $# file(s)"
