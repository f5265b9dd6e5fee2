#include "windows/dll_search.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string programDirectory() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, length);
  return p.substr(0, p.find_last_of("\\/"));
}

// A copy of the stand-in verifier is planted in a working directory of its own.
TEST(DllSearch, PlantedLibraryInTheWorkingDirectoryIsNotLoaded) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string dir = std::string(temp) + "vorlith-planted-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(dir.c_str(), nullptr);
  const std::string planted = dir + "\\PLANTED.CPL";
  ASSERT_TRUE(CopyFileA((programDirectory() + "\\PASSWORD.CPL").c_str(), planted.c_str(), FALSE));
  ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));

  HMODULE before = LoadLibraryA("PLANTED.CPL");
  ASSERT_NE(before, nullptr) << "the working directory is searched at first";
  FreeLibrary(before);

  removeCurrentDirectoryFromDllSearch();
  HMODULE after = LoadLibraryA("PLANTED.CPL");
  EXPECT_EQ(after, nullptr);
  if (after) FreeLibrary(after);
  HMODULE own = LoadLibraryA("PASSWORD.CPL");
  EXPECT_NE(own, nullptr) << "the program's own directory is still searched";
  if (own) FreeLibrary(own);

  SetCurrentDirectoryA(programDirectory().c_str());
  DeleteFileA(planted.c_str());
  RemoveDirectoryA(dir.c_str());
}

}  // namespace
