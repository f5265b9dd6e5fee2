#pragma once
// The system's screen-saver password: the verifier asked at the end of a
// full-screen run and the change request of the password-change mode.
#include <windows.h>

using VerifyScreenSavePwdFunction = BOOL(WINAPI*)(HWND owner);

// The verifier of one full-screen mode; `verify` is set only while `library`
// is loaded.
struct PasswordVerifier {
  HMODULE library = nullptr;
  VerifyScreenSavePwdFunction verify = nullptr;
};

// Loads the verifier when the desktop setting asks for a password (an earlier
// one is released first).
void loadPasswordProvider(PasswordVerifier& verifier);
// True when the full-screen mode may end: no verifier, or the password was
// accepted in the verifier's dialog, owned by `owner` (the full-screen window).
bool verifyPassword(const PasswordVerifier& verifier, HWND owner);
// Unloads the verifier; safe when nothing is loaded.
void releasePasswordProvider(PasswordVerifier& verifier);
// Hands the change request to the system's provider; parent may be null.
void changePassword(HWND parent);
