#include "windows/password_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/program/fake_library.h"

namespace {

constexpr char DesktopKey[] = "Control Panel\\Desktop";
constexpr char PasswordValue[] = "ScreenSaveUsePassword";

struct StoredValue {
  bool present;
  DWORD type;
  std::vector<BYTE> bytes;
};

void storeDesktopValue(const StoredValue& value) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, DesktopKey, &key), ERROR_SUCCESS);
  if (value.present)
    RegSetValueExA(key, PasswordValue, 0, value.type, value.bytes.data(), static_cast<DWORD>(value.bytes.size()));
  else
    RegDeleteValueA(key, PasswordValue);
  RegCloseKey(key);
}

// Holds its own reference to the stand-in verifier, which sits next to this program.
class PasswordHooks : public testing::Test {
 protected:
  void SetUp() override {
    verifier = LoadLibraryA("PASSWORD.CPL");
    ASSERT_NE(verifier, nullptr);
    reset = fakeFunction<void (*)(const int*, int)>(verifier, "fakeVerifierReset");
    calls = fakeFunction<int (*)()>(verifier, "fakeVerifierCalls");
    lastOwner = fakeFunction<HWND (*)()>(verifier, "fakeVerifierLastOwner");
    ASSERT_TRUE(reset && calls && lastOwner);
  }
  void TearDown() override {
    releasePasswordProvider(hooks);
    storeDesktopValue({false, 0, {}});
    if (verifier) FreeLibrary(verifier);
    // The saver took no reference that it did not give back.
    EXPECT_EQ(GetModuleHandleA("PASSWORD.CPL"), nullptr);
  }
  void answer(std::vector<int> next) { reset(next.data(), static_cast<int>(next.size())); }

  PasswordVerifier hooks;
  HMODULE verifier = nullptr;
  void (*reset)(const int*, int) = nullptr;
  int (*calls)() = nullptr;
  HWND (*lastOwner)() = nullptr;
};

struct DesktopCase {
  const char* name;
  StoredValue value;
  bool passwordAsked;
};

class DesktopSetting : public PasswordHooks, public testing::WithParamInterface<DesktopCase> {};

TEST_P(DesktopSetting, DecidesWhetherTheVerifierIsAsked) {
  const DesktopCase& c = GetParam();
  storeDesktopValue(c.value);
  answer({0});
  loadPasswordProvider(hooks);
  EXPECT_EQ(verifyPassword(hooks, nullptr), !c.passwordAsked);
  EXPECT_EQ(calls(), c.passwordAsked ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DesktopSetting,
    testing::Values(DesktopCase{"FourBytesOne", {true, REG_BINARY, {1, 0, 0, 0}}, true},
                    DesktopCase{"OneByteOne", {true, REG_BINARY, {1}}, true},
                    DesktopCase{"HighByteOnly", {true, REG_BINARY, {0, 0, 0, 1}}, true},
                    DesktopCase{"DwordTypeIsNotLookedAt", {true, REG_DWORD, {2, 0, 0, 0}}, true},
                    DesktopCase{"TextZeroIsNonZeroBytes", {true, REG_SZ, {'0', 0}}, true},
                    DesktopCase{"FourZeroBytes", {true, REG_BINARY, {0, 0, 0, 0}}, false},
                    DesktopCase{"Empty", {true, REG_BINARY, {}}, false},
                    DesktopCase{"LongerThanFourBytes", {true, REG_BINARY, {1, 0, 0, 0, 0}}, false},
                    DesktopCase{"Missing", {false, 0, {}}, false}),
    [](const testing::TestParamInfo<DesktopCase>& info) { return std::string(info.param.name); });

TEST_F(PasswordHooks, VerifierAnswersInTurnAndOwnsItsDialogByTheMainWindow) {
  storeDesktopValue({true, REG_BINARY, {1, 0, 0, 0}});
  const HWND fullScreenWindow = reinterpret_cast<HWND>(0x1234);
  answer({0, 0, 7});
  loadPasswordProvider(hooks);
  EXPECT_FALSE(verifyPassword(hooks, fullScreenWindow));
  EXPECT_FALSE(verifyPassword(hooks, fullScreenWindow));
  EXPECT_TRUE(verifyPassword(hooks, fullScreenWindow)) << "any non-zero answer accepts";
  EXPECT_EQ(calls(), 3);
  EXPECT_EQ(lastOwner(), reinterpret_cast<HWND>(0x1234));
}

TEST_F(PasswordHooks, SettingIsReadOnceAtLoad) {
  storeDesktopValue({true, REG_BINARY, {1, 0, 0, 0}});
  answer({0, 0});
  loadPasswordProvider(hooks);
  storeDesktopValue({true, REG_BINARY, {0, 0, 0, 0}});
  EXPECT_FALSE(verifyPassword(hooks, nullptr));
  EXPECT_FALSE(verifyPassword(hooks, nullptr));
}

TEST_F(PasswordHooks, ReleaseForgetsTheVerifier) {
  storeDesktopValue({true, REG_BINARY, {1, 0, 0, 0}});
  answer({0});
  loadPasswordProvider(hooks);
  releasePasswordProvider(hooks);
  EXPECT_TRUE(verifyPassword(hooks, nullptr));
  EXPECT_EQ(calls(), 0);
  releasePasswordProvider(hooks);  // a second release finds nothing to unload
}

TEST_F(PasswordHooks, LoadingAgainKeepsOneReference) {
  storeDesktopValue({true, REG_BINARY, {1, 0, 0, 0}});
  loadPasswordProvider(hooks);
  loadPasswordProvider(hooks);
  // TearDown releases once and then checks that the library is gone.
}

TEST_F(PasswordHooks, LoadWithoutPasswordDropsAnEarlierVerifier) {
  storeDesktopValue({true, REG_BINARY, {1, 0, 0, 0}});
  answer({0});
  loadPasswordProvider(hooks);
  storeDesktopValue({false, 0, {}});
  loadPasswordProvider(hooks);
  EXPECT_TRUE(verifyPassword(hooks, nullptr));
  EXPECT_EQ(calls(), 0);
}

}  // namespace
