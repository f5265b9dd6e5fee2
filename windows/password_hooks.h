#pragma once
// The system's screen-saver password: the verifier asked at the end of a
// full-screen run and the change request of the password-change mode.
#include <windows.h>

// Loads the verifier when the desktop setting asks for a password.
void loadPasswordProvider();
// True when the full-screen mode may end: no verifier, or the password was accepted.
bool verifyPassword();
// Unloads the verifier; safe when nothing is loaded.
void releasePasswordProvider();
// Hands the change request to the system's provider; parent may be null.
void changePassword(HWND parent);
