#!/usr/bin/env bash
# run-with-native-mpr.sh RUN_IN_WINE PREFIX PROGRAM
# Runs PROGRAM under Wine with the MPR.DLL found next to it preferred over
# Wine's own, as Windows does for a library that is not a known system DLL.
set -euo pipefail
runner=$1 prefix=$2 program=$3
name=$(basename "$program")
"$runner" "$prefix" reg add "HKCU\\Software\\Wine\\AppDefaults\\$name\\DllOverrides" \
  /v mpr /t REG_SZ /d native,builtin /f >/dev/null 2>&1
exec "$runner" "$prefix" "$program"
