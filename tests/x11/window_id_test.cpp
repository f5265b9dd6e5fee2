// Window ids from --window-id and $XSCREENSAVER_WINDOW: decimal, 0x-hex,
// junk, empty and overflow.
#include <gtest/gtest.h>

#include "linux/window_id.h"

namespace {

TEST(WindowIdTest, ParsesDecimalAndHexOnly) {
  const struct {
    const char* text;
    bool ok;
    uint32_t id;
  } cases[] = {
      {"1", true, 1},
      {"4194305", true, 4194305},
      {"0x400001", true, 0x400001},
      {"0X400001", true, 0x400001},
      {"0xAbCdEf", true, 0xABCDEF},
      {"00017", true, 17},
      {"4294967295", true, 0xFFFFFFFF},
      {"0xffffffff", true, 0xFFFFFFFF},
      {"0x00000000ffffffff", true, 0xFFFFFFFF},
      {"4294967296", false, 0},
      {"0x100000000", false, 0},
      {"99999999999999999999999", false, 0},
      {"0", false, 0},
      {"0x0", false, 0},
      {"", false, 0},
      {"0x", false, 0},
      {"x10", false, 0},
      {"0x1g", false, 0},
      {"12a", false, 0},
      {"-1", false, 0},
      {"+1", false, 0},
      {" 12", false, 0},
      {"12 ", false, 0},
      {"12\n", false, 0},
      {"0b101", false, 0},
      {"1e3", false, 0},
  };
  for (const auto& c : cases) {
    uint32_t id = 77;
    EXPECT_EQ(parseWindowId(c.text, id), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(id, c.ok ? c.id : 77u) << "'" << c.text << "'";
  }
}

TEST(WindowIdTest, XscreensaverWindowChoosesTheTarget) {
  const struct {
    const char* value;  // null: unset
    RootTargetKind kind;
    uint32_t window;
  } cases[] = {
      {nullptr, RootTargetKind::RootWindow, 0},
      {"", RootTargetKind::RootWindow, 0},
      {"2097159", RootTargetKind::ScreensaverWindow, 2097159},
      {"0x200007", RootTargetKind::ScreensaverWindow, 0x200007},
      {"0X200007", RootTargetKind::ScreensaverWindow, 0x200007},
      {"junk", RootTargetKind::Malformed, 0},
      {"0x", RootTargetKind::Malformed, 0},
      {"0", RootTargetKind::Malformed, 0},
      {" 0x200007", RootTargetKind::Malformed, 0},
      {"0x200007 ", RootTargetKind::Malformed, 0},
      {"4294967296", RootTargetKind::Malformed, 0},
      {"0x1ffffffff", RootTargetKind::Malformed, 0},
  };
  for (const auto& c : cases) {
    const RootTarget target = rootTargetFrom(c.value);
    const char* shown = c.value == nullptr ? "(unset)" : c.value;
    EXPECT_EQ(target.kind, c.kind) << shown;
    if (c.kind == RootTargetKind::ScreensaverWindow) {
      EXPECT_EQ(target.window, c.window) << shown;
    }
  }
}

}  // namespace
