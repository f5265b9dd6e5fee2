# shellcheck shell=bash
# Shared helpers of the installer scripts. Sourced, not run.
# Environment (set by CMake): WINEARCH (win64 or win32), VORLITH_INSTALLER,
# VORLITH_EXPECTED_SCR (the saver this Windows must get), VORLITH_OTHER_SCR,
# VORLITH_VERSION, VORLITH_LICENSE_TXT, VORLITH_PROBE, VORLITH_GUI_SESSION,
# VORLITH_GUI_DIR.
set -uo pipefail

for var in WINEARCH VORLITH_INSTALLER VORLITH_EXPECTED_SCR VORLITH_OTHER_SCR VORLITH_VERSION \
           VORLITH_LICENSE_TXT VORLITH_PROBE VORLITH_GUI_SESSION VORLITH_GUI_DIR; do
  if [[ -z ${!var:-} ]]; then echo "$var is not set" >&2; exit 2; fi
done
if [[ ! -f $VORLITH_GUI_DIR/session.env ]]; then
  echo "no GUI session in $VORLITH_GUI_DIR (the installer_${WINEARCH}_start test starts it)" >&2
  exit 2
fi
set -a
# shellcheck disable=SC1091
source "$VORLITH_GUI_DIR/session.env"
set +a
export WINEARCH WINEPREFIX=$VORLITH_GUI_DIR/prefix WINEDEBUG=-all

# shellcheck disable=SC1091
source "$(dirname "${BASH_SOURCE[0]}")/../report.sh"

DRIVE_C=$WINEPREFIX/drive_c
INSTALLED_SCR=$DRIVE_C/windows/system32/vorlith.scr
WOW64_SCR=$DRIVE_C/windows/syswow64/vorlith.scr
PROGRAM_DIR=$DRIVE_C/Program\ Files/Vorlith
# As the installer's $SYSDIR and $INSTDIR name them under Wine.
WIN_SCR='C:\windows\system32\vorlith.scr'
WIN_PROGRAM_DIR='C:\Program Files\Vorlith'
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlith'
SETTINGS_KEY='HKCU\SOFTWARE\QZ\Vorlith'
DESKTOP_KEY='HKCU\Control Panel\Desktop'
# A current saver that is not Vorlith: installs and uninstalls must leave it.
OTHER_SAVER='C:\windows\system32\other.scr'

# Wine's console output ends its lines with CR LF; the CRs are dropped. It goes
# through a file, not a pipe: a wineserver that this call starts, or an
# uninstaller's copy that goes on in the background, keeps the descriptor open.
win() {
  local out=$VORLITH_GUI_DIR/win-$BASHPID.out status
  bash "$VORLITH_GUI_SESSION" run "$VORLITH_GUI_DIR" "$@" >"$out" 2>"$out.err"
  status=$?
  tr -d '\r' <"$out"
  tr -d '\r' <"$out.err" >&2
  rm -f -- "$out" "$out.err"
  return "$status"
}
probe() { win "$VORLITH_PROBE" "$@"; }

# run_command_line LINE: runs LINE as Windows runs a command line it stored (an
# UninstallString, say), through a batch file: wine would quote an argument
# that holds a space, and an uninstaller's _?= must not be quoted. LINE must not
# hold %.
run_command_line() {
  mkdir -p "$DRIVE_C/vorlith-test"
  printf '@%s\r\n@exit %%ERRORLEVEL%%\r\n' "$1" >"$DRIVE_C/vorlith-test/run.bat"
  win cmd /c 'C:\vorlith-test\run.bat'
}

# The registry view of this Windows' own programs. Debian's wine starts the
# 32-bit reg.exe, which would see the 64-bit Windows' WOW6432Node.
if [[ $WINEARCH == win64 ]]; then NATIVE_VIEW=/reg:64; else NATIVE_VIEW=/reg:32; fi

# reg_value KEY NAME [VIEW]: "TYPE VALUE" of one value, as `reg query` shows
# it; fails when absent.
reg_value() {
  local out
  out=$(win reg query "$1" /v "$2" "${3:-$NATIVE_VIEW}" 2>/dev/null) || return 1
  awk -v name="$2" 'BEGIN { FS = "    " } $2 == name { print $3 " " $4; found = 1 } END { exit !found }' <<<"$out"
}
reg_key_exists() { win reg query "$1" "${2:-$NATIVE_VIEW}" >/dev/null 2>&1; }
reg_set() { win reg add "$1" /v "$2" /t "$3" /d "$4" /f "$NATIVE_VIEW" >/dev/null 2>&1; }
reg_delete_key() { win reg delete "$1" /f "${2:-$NATIVE_VIEW}" >/dev/null 2>&1 || true; }

# expect_value KEY NAME "TYPE VALUE"
expect_value() {
  local got
  got=$(reg_value "$1" "$2") || { fail "$1 has no value $2 (wanted '$3')"; return; }
  [[ $got == "$3" ]] || fail "$1 $2 is '$got', wanted '$3'"
}
expect_no_value() {
  local got
  if got=$(reg_value "$1" "$2"); then fail "$1 still has $2 ('$got')"; fi
}

# The Windows before any install: no Vorlith file or key, another current saver,
# and settings the saver had written.
fresh_windows() {
  rm -f -- "$INSTALLED_SCR" "$WOW64_SCR"
  rm -rf -- "$PROGRAM_DIR"
  reg_delete_key "$UNINSTALL_KEY"
  if [[ $WINEARCH == win64 ]]; then reg_delete_key "$UNINSTALL_KEY" /reg:32; fi
  reg_delete_key 'HKCU\SOFTWARE\QZ'
  reg_set "$DESKTOP_KEY" SCRNSAVE.EXE REG_SZ "$OTHER_SAVER"
  reg_set "$DESKTOP_KEY" ScreenSaveActive REG_SZ 0
  reg_set "$SETTINGS_KEY" it REG_BINARY 30
}

# The files an install leaves: the saver of this Windows in the real System32
# and nothing in SysWOW64, the licence and the uninstaller.
expect_installed() {
  if [[ ! -f $INSTALLED_SCR ]]; then
    fail "no vorlith.scr in system32"
  elif ! cmp -s -- "$VORLITH_EXPECTED_SCR" "$INSTALLED_SCR"; then
    if cmp -s -- "$VORLITH_OTHER_SCR" "$INSTALLED_SCR"; then
      fail "system32 holds the saver of the other Windows ($VORLITH_OTHER_SCR)"
    else
      fail "system32/vorlith.scr is not $VORLITH_EXPECTED_SCR"
    fi
  fi
  [[ ! -e $WOW64_SCR ]] || fail "a vorlith.scr was put into syswow64, the 32-bit system folder"
  cmp -s -- "$VORLITH_LICENSE_TXT" "$PROGRAM_DIR/LICENSE.txt" || fail "Program Files/Vorlith/LICENSE.txt is not the licence"
  [[ -f $PROGRAM_DIR/uninstall.exe ]] || fail "no uninstaller in Program Files/Vorlith"
}

# Everything of an install is gone. LEFT names files that may remain in the
# program folder (an uninstaller run with _?= cannot delete itself).
expect_uninstalled() {
  local left=${1:-} listing
  [[ ! -e $INSTALLED_SCR ]] || fail "system32/vorlith.scr is still there"
  reg_key_exists "$UNINSTALL_KEY" && fail "the uninstall entry is still there"
  if [[ -z $left ]]; then
    [[ ! -e $PROGRAM_DIR ]] || fail "Program Files/Vorlith is still there: $(ls -A "$PROGRAM_DIR")"
  else
    listing=$(ls -A "$PROGRAM_DIR" 2>/dev/null | tr '\n' ' ')
    [[ $listing == "$left " ]] || fail "Program Files/Vorlith holds '$listing', wanted only '$left'"
  fi
}

expect_settings_kept() { expect_value "$SETTINGS_KEY" it "REG_BINARY 30"; }
expect_settings_removed() {
  reg_key_exists "$SETTINGS_KEY" && fail "the settings key $SETTINGS_KEY is still there"
  reg_key_exists 'HKCU\SOFTWARE\QZ' && fail "the empty key HKCU\\SOFTWARE\\QZ is still there"
}

# wait_gone PATH SECONDS: an uninstaller started the usual way returns at once
# and goes on from a copy in the temporary folder.
wait_gone() {
  local deadline=$(( SECONDS + $2 ))
  while [[ -e $1 ]] && (( SECONDS < deadline )); do sleep 0.2; done
  [[ ! -e $1 ]]
}

# wait_exit PID SECONDS: sets exit_code to the background process's exit code,
# or to "timeout" after killing it.
wait_exit() {
  local pid=$1 deadline=$(( SECONDS + $2 ))
  while kill -0 "$pid" 2>/dev/null && (( SECONDS < deadline )); do sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    exit_code=timeout
    return 1
  fi
  wait "$pid"
  exit_code=$?
}
