// Process entry of vorlith.scr.
#include <windows.h>

#include <float.h>

#include "host/launch_request.h"
#include "host/saver_main.h"

namespace {

// Keeps a PASSWORD.CPL or MPR.DLL planted in the working directory from being
// loaded. Looked up at run time: the call is missing before Windows XP SP1.
void removeCurrentDirectoryFromDllSearch() {
  using SetDllDirectoryFunction = BOOL(WINAPI*)(LPCSTR);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  if (!kernel) return;
  FARPROC proc = GetProcAddress(kernel, "SetDllDirectoryA");
  if (!proc) return;
  reinterpret_cast<SetDllDirectoryFunction>(reinterpret_cast<void (*)()>(proc))("");
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // 53-bit significands for all x87 arithmetic; rounding and exception masks stay.
  _controlfp(_PC_53, _MCW_PC);
  removeCurrentDirectoryFromDllSearch();
  saverMain(instance, findCommandTail(GetCommandLineA()));
  return 0;
}
