#include <gtest/gtest.h>

#include "windows/password_hooks.h"

namespace {

// Next to this program lies a PASSWORD.CPL without VerifyScreenSavePwd.
TEST(PasswordHooks, LibraryWithoutTheVerifierMeansNoPassword) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &key), ERROR_SUCCESS);
  const BYTE on[] = {1, 0, 0, 0};
  RegSetValueExA(key, "ScreenSaveUsePassword", 0, REG_BINARY, on, sizeof on);

  PasswordVerifier hooks;
  loadPasswordProvider(hooks);
  EXPECT_EQ(GetModuleHandleA("PASSWORD.CPL"), nullptr) << "the library is released again";
  EXPECT_TRUE(verifyPassword(hooks, nullptr));
  releasePasswordProvider(hooks);

  RegDeleteValueA(key, "ScreenSaveUsePassword");
  RegCloseKey(key);
}

}  // namespace
