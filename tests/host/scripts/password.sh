#!/usr/bin/env bash
# The screen-saver password in full screen, with a stand-in PASSWORD.CPL that
# refuses its first call and accepts the next, logging its loading, each call and
# its unloading. With "ScreenSaveUsePassword" on, the library is loaded once; the
# end of a run asks the verifier (display mode given back, cursor shown, the
# full-screen window as owner); the refusal brings the picture back without the
# setting being read again (the stand-in switches it off when it refuses), and the
# acceptance ends the process with exit code 0 after freeing the library. With the
# value 0, missing, or the library only in the working directory, it is never
# loaded.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/gradients.sh"
# The classic sizes show the classic 4:3 region, whatever their shape.
FRAME_VIEW=classic

if [[ -z ${VORLITH_PASSWORD_CPL:-} ]]; then echo "VORLITH_PASSWORD_CPL is not set" >&2; exit 2; fi
# Read whole before matching: grep -q stops early, and under pipefail the
# writer's broken pipe would fail the check. This objdump reads 32-bit and
# 64-bit libraries alike.
exports=$(x86_64-w64-mingw32-objdump -p "$VORLITH_PASSWORD_CPL")
if ! grep -qE '^\s*\[ *[0-9]+\] VerifyScreenSavePwd$' <<<"$exports"; then
  echo "$VORLITH_PASSWORD_CPL does not export VerifyScreenSavePwd undecorated" >&2
  exit 2
fi

W=320 H=240

end_run() {
  case $1 in
    key:*) xdotool key "${1#key:}" ;;
    quit) driver post-quit VorlWndClass >/dev/null ;;
  esac
}

# wait_log_lines LOG N SECONDS
wait_log_lines() {
  local deadline=$(( SECONDS + $3 ))
  while (( SECONDS < deadline )); do
    [[ -f $1 && $(grep -c '^call ' "$1") -ge $2 ]] && return 0
    sleep 0.1
  done
  return 1
}

# password_case NAME VALUE WHERE FIRST_END
# VALUE: hex bytes of ScreenSaveUsePassword, or - for none.
# WHERE: app (PASSWORD.CPL beside the saver) or cwd (only in the working directory).
# The verifier is expected to be asked when VALUE is non-zero and WHERE is app.
password_case() {
  local name=$1 value=$2 where=$3 first_end=$4
  begin_case "password $name"
  local dir run_dir log
  dir=$(case_dir "password_$name")
  run_dir=$dir
  if [[ $where == app ]]; then
    cp "$VORLITH_PASSWORD_CPL" "$dir/PASSWORD.CPL"
    log=$dir/password-calls.log
  else
    run_dir=$dir/work
    mkdir -p "$run_dir"
    cp "$VORLITH_PASSWORD_CPL" "$run_dir/PASSWORD.CPL"
    log=$run_dir/password-calls.log
  fi
  if [[ $value == - ]]; then
    driver reg-delete "$DESKTOP_KEY" ScreenSaveUsePassword
  else
    driver reg-set "$DESKTOP_KEY" ScreenSaveUsePassword "$value" || fail "cannot write ScreenSaveUsePassword"
  fi
  local asked=0
  [[ $where == app && $value != - && $value =~ [1-9a-f] ]] && asked=1

  (cd "$run_dir" && exec bash "$VORLITH_GUI_SESSION" run "$VORLITH_GUI_DIR" "$dir/vorlith.scr" /s) &
  local pid=$!

  if wait_screen "$EXPECTED.rgb" $W $H 40 "$pid"; then
    end_run "$first_end"
    if (( asked )); then
      if wait_log_lines "$log" 1 20; then
        # Refused: the picture comes back in the saver's display mode.
        if wait_screen "$EXPECTED.rgb" $W $H 40 "$pid"; then
          [[ $(grep -c '^call ' "$log") -eq 1 ]] || fail "the verifier was called again before the next end of the run"
          xdotool key b
          wait_log_lines "$log" 2 20 || fail "the second end of the run did not ask the verifier"
        fi
      else
        fail "the verifier was not called at the end of the run"
      fi
    else
      # Should the verifier be asked all the same, it refuses; let its second
      # call accept so that the run ends.
      local deadline=$(( SECONDS + 20 ))
      while kill -0 "$pid" 2>/dev/null && (( SECONDS < deadline )); do
        if [[ -f $log ]] && grep -q '^call ' "$log"; then
          wait_screen "$EXPECTED.rgb" $W $H 40 "$pid" && xdotool key b
          break
        fi
        sleep 0.1
      done
    fi
  fi

  wait_exit "$pid" 20
  [[ $exit_code == 0 ]] || fail "the saver did not end with exit code 0 (got $exit_code)"
  expect_desktop_restored
  if (( asked )); then
    local wanted="attach
call 1 owner=VorlWndClass screen=1024x768 cursor=shown
call 2 owner=VorlWndClass screen=1024x768 cursor=shown
detach freed"
    [[ -f $log && $(cat "$log") == "$wanted" ]] ||
      fail "the verifier's log:"$'\n'"$(cat "$log" 2>/dev/null)"$'\n'"wanted:"$'\n'"$wanted"
  else
    [[ ! -f $log ]] || fail "the verifier library was loaded: $(tr '\n' ' ' <"$log")"
  fi
  end_case
}

make_gradients
driver reg-set --fresh "$SETTINGS_KEY" a_re 0000 a_im 0000 || { echo "cannot write the settings" >&2; exit 1; }
begin_case "expected frame"
EXPECTED=$VORLITH_CASES/password_frame
expect_frame "$EXPECTED" $W $H 3 32 40 "$GRADIENTS/default" || { end_case; finish; }
end_case

#             name          value     where  first end
password_case four_bytes    01000000  app    key:a
password_case one_byte      01        app    key:a
password_case quit_message  01000000  app    quit
password_case zero          00000000  app    key:a
password_case missing       -         app    key:a
password_case planted_cwd   01000000  cwd    key:a

driver reg-delete "$DESKTOP_KEY" ScreenSaveUsePassword
finish
