// A stand-in for MPR.DLL that records the password-change request it gets.
#include <windows.h>

#include <cstring>

namespace {
char provider[64];
HWND parent = nullptr;
DWORD reserved[2] = {0xFFFFFFFF, 0xFFFFFFFF};
int calls = 0;
}  // namespace

extern "C" {

__declspec(dllexport) DWORD WINAPI PwdChangePasswordA(LPCSTR name, HWND window, DWORD first, DWORD second) {
  std::strncpy(provider, name ? name : "(null)", sizeof provider - 1);
  parent = window;
  reserved[0] = first;
  reserved[1] = second;
  ++calls;
  return 0;
}

__declspec(dllexport) int fakeChangeCalls() { return calls; }
__declspec(dllexport) const char* fakeChangeProvider() { return provider; }
__declspec(dllexport) HWND fakeChangeParent() { return parent; }
__declspec(dllexport) DWORD fakeChangeReserved(int i) { return reserved[i & 1]; }
}
