#!/usr/bin/env bash
# The installer and the uninstaller run silently (/S), as administrators deploy
# them: the right saver in the real System32, the Apps & features entry read
# back from the registry, the current saver changed only on /CURRENT, and an
# uninstall that leaves nothing but the settings, which go only on
# /REMOVESETTINGS. Environment: see lib.sh.
source "$(dirname "$0")/lib.sh"

# The entry's values: name|type|value.
ENTRY=(
  "DisplayName|REG_SZ|Vorlith"
  "DisplayVersion|REG_SZ|$VORLITH_VERSION"
  "Publisher|REG_SZ|the Vorlith authors"
  "InstallLocation|REG_SZ|$WIN_PROGRAM_DIR"
  "UninstallString|REG_SZ|\"$WIN_PROGRAM_DIR\\uninstall.exe\""
  "QuietUninstallString|REG_SZ|\"$WIN_PROGRAM_DIR\\uninstall.exe\" /S"
  "DisplayIcon|REG_SZ|$WIN_SCR,0"
  "NoModify|REG_DWORD|0x1"
  "NoRepair|REG_DWORD|0x1"
)

# options | made current (1) or not (0). The flag is whole and of any case.
INSTALLS=(
  "/S|0"
  "/S /CURRENT|1"
  "/S /current|1"
  "/S /CURRENTLY|0"
)

for row in "${INSTALLS[@]}"; do
  IFS='|' read -r options current <<<"$row"
  begin_case "install $options"
  fresh_windows
  read -ra words <<<"$options"
  win "$VORLITH_INSTALLER" "${words[@]}"
  status=$?
  [[ $status == 0 ]] || fail "the installer exited $status"
  expect_installed
  if (( current )); then
    expect_value "$DESKTOP_KEY" SCRNSAVE.EXE "REG_SZ $WIN_SCR"
    expect_value "$DESKTOP_KEY" ScreenSaveActive "REG_SZ 1"
  else
    expect_value "$DESKTOP_KEY" SCRNSAVE.EXE "REG_SZ $OTHER_SAVER"
    expect_value "$DESKTOP_KEY" ScreenSaveActive "REG_SZ 0"
  fi
  expect_settings_kept
  end_case
done

begin_case "the Apps & features entry"
for row in "${ENTRY[@]}"; do
  IFS='|' read -r name type value <<<"$row"
  expect_value "$UNINSTALL_KEY" "$name" "$type $value"
done
# KiB of what was installed, give or take the rounding of each file.
bytes=$(( $(stat -c %s "$INSTALLED_SCR") + $(stat -c %s "$PROGRAM_DIR/uninstall.exe") + $(stat -c %s "$PROGRAM_DIR/LICENSE.txt") ))
if size=$(reg_value "$UNINSTALL_KEY" EstimatedSize); then
  kib=$(( ${size#REG_DWORD } ))
  (( kib >= bytes / 1024 - 2 && kib <= bytes / 1024 + 3 )) || fail "EstimatedSize is $kib KiB for $bytes bytes"
else
  fail "no EstimatedSize"
fi
if [[ $WINEARCH == win64 ]]; then
  reg_key_exists "$UNINSTALL_KEY" /reg:32 && fail "the entry is in the 32-bit registry view (WOW6432Node)"
fi
end_case

begin_case "silent uninstall keeps the settings and another current saver"
fresh_windows
win "$VORLITH_INSTALLER" /S || fail "the installer failed"
# _?= makes the uninstaller run in place and return when done; it cannot then
# delete itself.
run_command_line "\"$WIN_PROGRAM_DIR\\uninstall.exe\" /S _?=$WIN_PROGRAM_DIR"
status=$?
[[ $status == 0 ]] || fail "the uninstaller exited $status"
expect_uninstalled uninstall.exe
expect_settings_kept
expect_value "$DESKTOP_KEY" SCRNSAVE.EXE "REG_SZ $OTHER_SAVER"
end_case

begin_case "QuietUninstallString /REMOVESETTINGS removes everything"
fresh_windows
win "$VORLITH_INSTALLER" /S /CURRENT || fail "the installer failed"
if quiet=$(reg_value "$UNINSTALL_KEY" QuietUninstallString); then
  # As Apps & features runs it: the uninstaller copies itself to the
  # temporary folder, returns, and removes the original from there.
  run_command_line "${quiet#REG_SZ } /REMOVESETTINGS" || fail "the uninstaller did not start"
  wait_gone "$PROGRAM_DIR" 30 || fail "the program folder was not removed within 30 s"
  expect_uninstalled
  expect_settings_removed
  # It was the current saver: Windows must not keep naming the removed file.
  expect_no_value "$DESKTOP_KEY" SCRNSAVE.EXE
else
  fail "no QuietUninstallString"
fi
end_case

finish
