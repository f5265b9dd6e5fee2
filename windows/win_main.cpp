// Process entry of vorlith.scr.
#include <windows.h>

#include <float.h>

#include "windows/dll_search.h"
#include "windows/launch_request.h"
#include "windows/saver_main.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // 53-bit significands for all x87 arithmetic; rounding and exception masks stay.
  _controlfp(_PC_53, _MCW_PC);
  removeCurrentDirectoryFromDllSearch();
  saverMain(instance, findCommandTail(GetCommandLineA()));
  return 0;
}
