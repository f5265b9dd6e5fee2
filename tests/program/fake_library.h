#pragma once
// Calls into the stand-in libraries that sit next to the test programs.
#include <windows.h>

template <typename Function>
Function fakeFunction(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}
