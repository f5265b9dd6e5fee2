# shellcheck shell=bash
# Reporting helpers of the package scripts. Sourced, not run.
set -uo pipefail

passed=0
failed=0
case_failed=0

begin_case() {
  current_case=$1
  case_failed=0
  case_start=$SECONDS
  echo "---- $current_case"
}

fail() {
  echo "FAIL [$current_case]: $*"
  case_failed=1
}

end_case() {
  if (( case_failed )); then failed=$((failed + 1)); else passed=$((passed + 1)); fi
  echo "     ($((SECONDS - case_start)) s)"
}

finish() {
  echo "$passed passed, $failed failed"
  (( failed == 0 ))
  exit $?
}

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
