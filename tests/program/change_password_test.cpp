#include <gtest/gtest.h>

#include <string>

#include "windows/password_hooks.h"
#include "tests/program/fake_library.h"

namespace {

// Next to this program lies a stand-in MPR.DLL that records the request.
TEST(ChangePassword, HandsTheRequestToTheProviderWithItsParent) {
  HMODULE mpr = LoadLibraryA("MPR.DLL");
  ASSERT_NE(mpr, nullptr);
  auto calls = fakeFunction<int (*)()>(mpr, "fakeChangeCalls");
  auto provider = fakeFunction<const char* (*)()>(mpr, "fakeChangeProvider");
  auto parent = fakeFunction<HWND (*)()>(mpr, "fakeChangeParent");
  auto reserved = fakeFunction<DWORD (*)(int)>(mpr, "fakeChangeReserved");
  ASSERT_TRUE(calls && provider && parent && reserved) << "the system's MPR.DLL was loaded instead";

  const HWND parents[] = {reinterpret_cast<HWND>(0x5678), nullptr};
  int expectedCalls = 0;
  for (HWND window : parents) {
    changePassword(window);
    ++expectedCalls;
    EXPECT_EQ(calls(), expectedCalls);
    EXPECT_EQ(std::string(provider()), "SCRSAVE");
    EXPECT_EQ(parent(), window);
    EXPECT_EQ(reserved(0), 0u);
    EXPECT_EQ(reserved(1), 0u);
  }
  FreeLibrary(mpr);
  EXPECT_EQ(GetModuleHandleA("MPR.DLL"), nullptr) << "the library is unloaded after the request";
}

}  // namespace
