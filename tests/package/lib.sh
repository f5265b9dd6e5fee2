# shellcheck shell=bash
# Reporting helpers of the package scripts. Sourced, not run.
set -uo pipefail

# shellcheck disable=SC1091
source "$(dirname "${BASH_SOURCE[0]}")/../report.sh"

# need VAR...: each environment variable must be set (CMake sets them).
need() {
  local var
  for var in "$@"; do
    if [[ -z ${!var:-} ]]; then echo "$var is not set" >&2; exit 2; fi
  done
}

# The real ImageMagick, not a wrapper earlier in PATH.
CONVERT=/usr/bin/convert
[[ -x $CONVERT ]] || CONVERT=convert
