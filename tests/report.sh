# shellcheck shell=bash
# Case-by-case reporting of the end-to-end scripts. Sourced, not run.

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
