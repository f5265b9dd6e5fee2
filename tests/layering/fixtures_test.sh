#!/usr/bin/env bash
# The layering check on small trees made in the build folder: a clean tree
# passes; an unknown top-level folder, a platform header in core/, an engine
# file that includes a host's header, <windows.h> in x11/ each fail, naming
# the file or folder.
set -euo pipefail
check=${1:?usage: fixtures_test.sh CHECK_SCRIPT WORK_DIR}
work=${2:?usage: fixtures_test.sh CHECK_SCRIPT WORK_DIR}
rm -rf "$work"
mkdir -p "$work"

make_clean_tree() {
  local tree=$1
  mkdir -p "$tree"/{engine,core,gradient,windows,x11,tests,docs}
  printf '#include <cstdint>\n#include <immintrin.h>\n#include "engine/view.h"\n' >"$tree/engine/renderer.cpp"
  printf '#include <vector>\n#include "engine/view.h"\n#include "gradient/gradient.h"\n' >"$tree/core/run.cpp"
  printf '#include <windows.h>\n#include "core/run.h"\n' >"$tree/windows/main.cpp"
  printf '#include <X11/Xlib.h>\n#include <unistd.h>\n#include "core/run.h"\n' >"$tree/x11/main.cpp"
  printf '#include "windows/main.h"\n' >"$tree/tests/host_test.cpp"
}

failures=0
expect() {
  local name=$1 want=$2 needle=$3 tree=$work/$1
  local out status=0
  out=$(bash "$check" "$tree" 2>&1) || status=$?
  if [[ $want == pass && $status -ne 0 ]]; then
    echo "FAIL $name: the check failed on a clean tree: $out"; failures=$((failures + 1))
  elif [[ $want == fail && $status -eq 0 ]]; then
    echo "FAIL $name: the check passed"; failures=$((failures + 1))
  elif [[ $want == fail && "$out" != *"$needle"* ]]; then
    echo "FAIL $name: the check did not name $needle: $out"; failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

make_clean_tree "$work/clean"
expect clean pass ""

make_clean_tree "$work/unknown_folder"
mkdir -p "$work/unknown_folder/android"
printf 'int x;\n' >"$work/unknown_folder/android/main.cpp"
expect unknown_folder fail "android/"

make_clean_tree "$work/platform_header_in_core"
printf '#include <unistd.h>\n' >"$work/platform_header_in_core/core/files.cpp"
expect platform_header_in_core fail "core/files.cpp:1"

make_clean_tree "$work/engine_includes_host"
printf '#include "windows/render_thread.h"\n' >"$work/engine_includes_host/engine/pool.cpp"
expect engine_includes_host fail "engine/pool.cpp:1"

make_clean_tree "$work/windows_h_in_x11"
printf '#include <windows.h>\n' >"$work/windows_h_in_x11/x11/compat.cpp"
expect windows_h_in_x11 fail "x11/compat.cpp"

if [[ $failures -ne 0 ]]; then
  echo "layering fixtures: $failures case(s) wrong" >&2
  exit 1
fi
echo "layering fixtures: every case as expected"
