#include "windows/dll_search.h"

#include <windows.h>

namespace {

// Looked up at run time: older systems lack them, and the program must start there.
template <typename Function>
Function kernelFunction(const char* name) {
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  FARPROC proc = kernel ? GetProcAddress(kernel, name) : nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

}  // namespace

void removeCurrentDirectoryFromDllSearch() {
  using SetDllDirectoryFunction = BOOL(WINAPI*)(LPCSTR);
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  // XP SP1 and later: an empty DLL directory drops the current directory.
  if (auto setDirectory = kernelFunction<SetDllDirectoryFunction>("SetDllDirectoryA")) setDirectory("");
  // Where available, search only the program's and the system's directories;
  // some systems (Wine among them) still search the current directory otherwise.
  if (auto setDefaults = kernelFunction<SetDefaultDllDirectoriesFunction>("SetDefaultDllDirectories"))
    setDefaults(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}
