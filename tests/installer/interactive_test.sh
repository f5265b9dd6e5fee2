#!/usr/bin/env bash
# The installer and the uninstaller as a user meets them, driven through their
# pages by installer-probe: welcome, the licence (LICENSE itself), the
# components, the progress and the finish page, whose box opens the Screen
# Saver settings of the control panel matching the Windows; the uninstaller
# asks before it removes the settings. A stand-in desk.cpl records each opening.
# Environment: see lib.sh, and VORLITH_DESK_CPL_X86, VORLITH_DESK_CPL_X64.
source "$(dirname "$0")/lib.sh"
for var in VORLITH_DESK_CPL_X86 VORLITH_DESK_CPL_X64; do
  if [[ -z ${!var:-} ]]; then echo "$var is not set" >&2; exit 2; fi
done

SETUP="Vorlith Setup"
UNINSTALL="Vorlith Uninstall"
OPENED=$DRIVE_C/vorlith-test/desk-cpl.txt
# The control panel that lists the savers of the real System32.
if [[ $WINEARCH == win64 ]]; then NATIVE_PANEL=64-bit; else NATIVE_PANEL=32-bit; fi

if [[ $WINEARCH == win64 ]]; then
  cp -- "$VORLITH_DESK_CPL_X64" "$DRIVE_C/windows/system32/desk.cpl"
  cp -- "$VORLITH_DESK_CPL_X86" "$DRIVE_C/windows/syswow64/desk.cpl"
else
  cp -- "$VORLITH_DESK_CPL_X86" "$DRIVE_C/windows/system32/desk.cpl"
fi

# step WHAT PROBE-ARGS...: one probe command; a failed step ends the case's
# programs, so that the next case starts with none.
step() {
  local what=$1
  shift
  local out
  if ! out=$(probe "$@"); then
    fail "$what: $out"
    bash "$VORLITH_GUI_SESSION" shell "$VORLITH_GUI_DIR" wineserver -k 2>/dev/null
    return 1
  fi
}

# install_through_pages TICK: clicks through every page with the defaults; TICK
# 0 unticks the finish page's box first.
install_through_pages() {
  local tick=$1
  win "$VORLITH_INSTALLER" &
  local pid=$!
  step "welcome page" wait-text "$SETUP" "Welcome to Vorlith Setup" 30 &&
    step "Next on the welcome page" click "$SETUP" 1 5 &&
    step "licence page" wait-text "$SETUP" "Permission is hereby granted, free of charge" 10 &&
    step "licence page names the authors" wait-text "$SETUP" "Copyright (c) 2026 the Vorlith authors" 1 &&
    step "I Agree" click-text "$SETUP" "I Agree" 5 &&
    step "components page" wait-text "$SETUP" "Choose Components" 10 &&
    step "Install" click-text "$SETUP" "Install" 5 &&
    step "finish page" wait-text "$SETUP" "Completing Vorlith Setup" 60 &&
    step "the box of the Screen Saver settings" wait-text "$SETUP" "Open the Screen Saver settings" 1 &&
    { (( tick )) || step "untick the box" set-check "$SETUP" "Open the Screen Saver settings" 0; } &&
    step "Finish" click-text "$SETUP" "Finish" 5
  wait_exit "$pid" 30 || true
  [[ $exit_code == 0 ]] || fail "the installer exited $exit_code"
}

# uninstall_through_pages ANSWER: runs the stored UninstallString and answers
# the settings question with ANSWER (Yes or No).
uninstall_through_pages() {
  local answer=$1 command
  command=$(reg_value "$UNINSTALL_KEY" UninstallString) || { fail "no UninstallString"; return; }
  # It returns at once; its copy in the temporary folder shows the pages.
  run_command_line "${command#REG_SZ }" || { fail "the uninstaller did not start"; return; }
  step "confirmation page" wait-text "$UNINSTALL" "Vorlith will be uninstalled from the following folder" 30 &&
    step "Uninstall" click-text "$UNINSTALL" "Uninstall" 5 &&
    step "the settings question" wait-text "$UNINSTALL" "Remove your Vorlith settings as well?" 30 &&
    step "answer $answer" click-text "$UNINSTALL" "$answer" 5 &&
    step "Close" click-text "$UNINSTALL" "Close" 30
  wait_gone "$PROGRAM_DIR" 30 || fail "the program folder was not removed within 30 s"
}

# expect_opened LINES: what desk-cpl.txt holds once the installer has ended.
# Opening may take a moment; so may an opening that must not come.
expect_opened() {
  local want=$1 got seconds=3
  [[ -n $want ]] && seconds=10
  local deadline=$(( SECONDS + seconds ))
  while :; do
    got=""
    [[ -f $OPENED ]] && got=$(tr -d '\r' <"$OPENED" | sed 's/ *$//')
    if [[ -n $want && $got == "$want" ]] || (( SECONDS >= deadline )); then break; fi
    sleep 0.2
  done
  [[ $got == "$want" ]] || fail "the control panels opened: '${got//$'\n'/; }', wanted '$want'"
}

begin_case "install through the pages, the finish box ticked"
fresh_windows
rm -f -- "$OPENED"
install_through_pages 1
expect_installed
expect_value "$UNINSTALL_KEY" DisplayName "REG_SZ Vorlith"
expect_value "$DESKTOP_KEY" SCRNSAVE.EXE "REG_SZ $WIN_SCR"
expect_value "$DESKTOP_KEY" ScreenSaveActive "REG_SZ 1"
expect_opened "$NATIVE_PANEL"
end_case

begin_case "install again over it, the finish box unticked"
rm -f -- "$OPENED"
install_through_pages 0
expect_installed
expect_opened ""
end_case

begin_case "uninstall through the pages, No keeps the settings"
uninstall_through_pages No
expect_uninstalled
expect_settings_kept
expect_no_value "$DESKTOP_KEY" SCRNSAVE.EXE
end_case

begin_case "uninstall through the pages, Yes removes the settings"
fresh_windows
win "$VORLITH_INSTALLER" /S || fail "the installer failed"
uninstall_through_pages Yes
expect_uninstalled
expect_settings_removed
expect_value "$DESKTOP_KEY" SCRNSAVE.EXE "REG_SZ $OTHER_SAVER"
end_case

finish
