/*
 * Asks for the screen-saver password through libraries loaded at run time. loadPasswordProvider
 * fetches the verifier where the desktop setting wants one, verifyPassword calls it, and
 * releasePasswordProvider unloads it. While no verifier is held, verifyPassword accepts at once,
 * so a failed load does not lock the user out. changePassword is independent of that record and
 * loads its own library for the one call.
 */
#include "windows/password_hooks.h"

#include <cstdint>

namespace {

using PwdChangePasswordFunction = DWORD(WINAPI*)(LPCSTR provider, HWND parent, DWORD reserved1,
                                                 DWORD reserved2);

template <typename Function>
Function lookUp(HMODULE library, const char* name) {
  FARPROC proc = GetProcAddress(library, name);
  // The step through void (*)() keeps GCC's cast-function-type warning quiet about two unlike
  // function types.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

// The desktop setting, read as a little-endian number that starts at 0, so a
// single stored byte fills its low byte. Its type is not looked at.
bool passwordWanted() {
  HKEY key = nullptr;
  if (RegOpenKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &key) != ERROR_SUCCESS) return false;
  uint32_t value = 0;
  // Data longer than these four bytes makes the query fail, which counts as no password wanted.
  DWORD size = sizeof value;
  const LONG status = RegQueryValueExA(key, "ScreenSaveUsePassword", nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS && value != 0;
}

void loadVerifier(PasswordVerifier& verifier) {
  verifier.library = LoadLibraryA("PASSWORD.CPL");
  if (!verifier.library) return;
  verifier.verify = lookUp<VerifyScreenSavePwdFunction>(verifier.library, "VerifyScreenSavePwd");
  // A library without the function is unloaded again, so library and verify are either both set or
  // both null.
  if (!verifier.verify) releasePasswordProvider(verifier);
}

}  // namespace

void loadPasswordProvider(PasswordVerifier& verifier) {
  if (verifier.library) releasePasswordProvider(verifier);
  if (passwordWanted()) loadVerifier(verifier);
}

bool verifyPassword(const PasswordVerifier& verifier, HWND owner) {
  if (!verifier.verify) return true;
  return verifier.verify(owner) != 0;
}

void releasePasswordProvider(PasswordVerifier& verifier) {
  if (verifier.library) {
    FreeLibrary(verifier.library);
    verifier.library = nullptr;
  }
  verifier.verify = nullptr;
}

void changePassword(HWND parent) {
  HMODULE library = LoadLibraryA("MPR.DLL");
  if (!library) return;
  auto change = lookUp<PwdChangePasswordFunction>(library, "PwdChangePasswordA");
  if (change) change("SCRSAVE", parent, 0, 0);
  FreeLibrary(library);
}
