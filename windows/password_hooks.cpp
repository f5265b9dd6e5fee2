#include "windows/password_hooks.h"

#include <cstdint>

#include "windows/render_context.h"

namespace {

using VerifyScreenSavePwdFunction = BOOL(WINAPI*)(HWND owner);
using PwdChangePasswordFunction = DWORD(WINAPI*)(LPCSTR provider, HWND parent, DWORD reserved1,
                                                 DWORD reserved2);

// Set only while verifierLibrary is loaded.
HMODULE verifierLibrary = nullptr;
VerifyScreenSavePwdFunction verifier = nullptr;

template <typename Function>
Function lookUp(HMODULE library, const char* name) {
  FARPROC proc = GetProcAddress(library, name);
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

// The desktop setting, read as a little-endian number that starts at 0, so a
// single stored byte fills its low byte. Its type is not looked at.
bool passwordWanted() {
  HKEY key = nullptr;
  if (RegOpenKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &key) != ERROR_SUCCESS) return false;
  uint32_t value = 0;
  DWORD size = sizeof value;
  const LONG status = RegQueryValueExA(key, "ScreenSaveUsePassword", nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS && value != 0;
}

void loadVerifier() {
  verifierLibrary = LoadLibraryA("PASSWORD.CPL");
  if (!verifierLibrary) return;
  verifier = lookUp<VerifyScreenSavePwdFunction>(verifierLibrary, "VerifyScreenSavePwd");
  if (!verifier) releasePasswordProvider();
}

}  // namespace

void loadPasswordProvider() {
  if (verifierLibrary) releasePasswordProvider();
  if (passwordWanted()) loadVerifier();
}

bool verifyPassword() {
  if (!verifier) return true;
  return verifier(renderContext.mainWindow) != 0;
}

void releasePasswordProvider() {
  if (verifierLibrary) {
    FreeLibrary(verifierLibrary);
    verifierLibrary = nullptr;
  }
  verifier = nullptr;
}

void changePassword(HWND parent) {
  HMODULE library = LoadLibraryA("MPR.DLL");
  if (!library) return;
  auto change = lookUp<PwdChangePasswordFunction>(library, "PwdChangePasswordA");
  if (change) change("SCRSAVE", parent, 0, 0);
  FreeLibrary(library);
}
