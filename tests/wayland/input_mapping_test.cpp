// What the window's input becomes: keysyms as the explorer's and the settings
// window's keys, the wheel's clicks and a touchpad's distance as steps, and
// the pointer's logical position as the pixel of the buffer under it.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "wayland/key_mapping.h"
#include "wayland/surface_scale.h"

namespace {

// Keypad keysyms give the same key as their main counterparts, and M, C and Q count in both cases.
// The equal sign is Other, although it shares a key with plus on many layouts: the keysym decides,
// not the physical key.
TEST(InputMappingTest, KeysymsOfTheExplorer) {
  const struct {
    uint32_t keysym;
    RunKey key;
  } cases[] = {
      {XKB_KEY_space, RunKey::Space},     {XKB_KEY_Left, RunKey::Left},         {XKB_KEY_Right, RunKey::Right},
      {XKB_KEY_Up, RunKey::Up},           {XKB_KEY_Down, RunKey::Down},         {XKB_KEY_Prior, RunKey::PageUp},
      {XKB_KEY_Next, RunKey::PageDown},   {XKB_KEY_Home, RunKey::Home},         {XKB_KEY_BackSpace, RunKey::Backspace},
      {XKB_KEY_plus, RunKey::Plus},       {XKB_KEY_KP_Add, RunKey::Plus},       {XKB_KEY_minus, RunKey::Minus},
      {XKB_KEY_KP_Subtract, RunKey::Minus}, {XKB_KEY_m, RunKey::M},           {XKB_KEY_M, RunKey::M},
      {XKB_KEY_c, RunKey::C},             {XKB_KEY_C, RunKey::C},               {XKB_KEY_g, RunKey::G},
      {XKB_KEY_h, RunKey::H},             {XKB_KEY_i, RunKey::I},               {XKB_KEY_q, RunKey::Q},
      {XKB_KEY_Q, RunKey::Q},             {XKB_KEY_Escape, RunKey::Escape},     {XKB_KEY_F12, RunKey::F12},
      {XKB_KEY_KP_Left, RunKey::Left},    {XKB_KEY_KP_Next, RunKey::PageDown},  {XKB_KEY_a, RunKey::Other},
      {XKB_KEY_equal, RunKey::Other},     {XKB_KEY_F11, RunKey::Other},         {XKB_KEY_Shift_L, RunKey::Other},
  };
  for (const auto& c : cases) EXPECT_EQ(runKeyOfKeysym(c.keysym), c.key) << std::hex << c.keysym;
}

// ISO_Left_Tab is what Shift+Tab usually produces, so it has to count as Tab too. Space has a key
// of its own, while other printable characters such as a and the period are Other.
TEST(InputMappingTest, KeysymsOfTheSettingsWindow) {
  const struct {
    uint32_t keysym;
    UiKey key;
  } cases[] = {
      {XKB_KEY_Tab, UiKey::Tab},           {XKB_KEY_ISO_Left_Tab, UiKey::Tab}, {XKB_KEY_Return, UiKey::Enter},
      {XKB_KEY_KP_Enter, UiKey::Enter},    {XKB_KEY_Escape, UiKey::Escape},    {XKB_KEY_Left, UiKey::Left},
      {XKB_KEY_Right, UiKey::Right},       {XKB_KEY_Up, UiKey::Up},            {XKB_KEY_Down, UiKey::Down},
      {XKB_KEY_Home, UiKey::Home},         {XKB_KEY_End, UiKey::End},          {XKB_KEY_Prior, UiKey::PageUp},
      {XKB_KEY_Next, UiKey::PageDown},     {XKB_KEY_BackSpace, UiKey::Backspace}, {XKB_KEY_Delete, UiKey::Delete},
      {XKB_KEY_space, UiKey::Space},       {XKB_KEY_a, UiKey::Other},          {XKB_KEY_period, UiKey::Other},
  };
  for (const auto& c : cases) EXPECT_EQ(uiKeyOfKeysym(c.keysym), c.key) << std::hex << c.keysym;
}

// Each row: the events of one scroll, in order; clicks before the axis event
// they belong to, as wl_pointer sends them.
TEST(InputMappingTest, WheelSteps) {
  // One event as the test replays it: a click count, which is cast to an integer, or a distance.
  // Negative values scroll away and give positive steps.
  struct Event {
    bool clicks;  // axis_discrete, else axis
    double value;
  };
  const struct {
    const char* name;
    std::vector<Event> events;
    std::vector<int32_t> steps;  // after each axis event
  } cases[] = {
      {"a click away", {{true, -1}, {false, -15}}, {1}},
      {"a click towards", {{true, 1}, {false, 15}}, {-1}},
      {"two clicks in one frame", {{true, -2}, {false, -30}}, {2}},
      // The clicks count, whatever distance the compositor gives them.
      {"clicks over a distance", {{true, -1}, {false, -10}, {true, -1}, {false, -15}}, {1, 1}},
      {"a touchpad, a step every 10", {{false, -4}, {false, -4}, {false, -4}, {false, -9}}, {0, 0, 1, 1}},
      {"a touchpad towards", {{false, 25}}, {-2}},
      {"a touchpad turning back", {{false, -8}, {false, 16}}, {0, 0}},
  };
  // A new WheelSteps for each row keeps one scroll's remainder out of the next. Clicks are only
  // noted and yield no step themselves; the axis event after them does. For the touchpad, -4, -4,
  // -4 add up to 12, which gives one step and leaves 2; the -9 makes that 11, one more step. In
  // the row that turns back, -8 and then 16 leave 8 the other way, still short of a step; had the
  // first 8 been dropped, 16 would have given one.
  for (const auto& c : cases) {
    WheelSteps wheel;
    std::vector<int32_t> steps;
    for (const Event& e : c.events) {
      if (e.clicks) {
        noteWheelClicks(wheel, static_cast<int32_t>(e.value));
      } else {
        steps.push_back(wheelStepsOf(wheel, e.value));
      }
    }
    EXPECT_EQ(steps, c.steps) << c.name;
  }
}

// Without the stop, the second -7 would bring the sum to 14 and give a step. After it the count
// begins again from nothing, so only the third -7 reaches 10.
TEST(InputMappingTest, StopDropsAPartialStep) {
  WheelSteps wheel;
  EXPECT_EQ(wheelStepsOf(wheel, -7), 0);
  stopWheel(wheel);
  EXPECT_EQ(wheelStepsOf(wheel, -7), 0);
  EXPECT_EQ(wheelStepsOf(wheel, -7), 1);
}

// The position is scaled by bufferSide / logicalSide and rounded down: 10.5 of 800 over 1200 is
// 15.75, so pixel 15. Rounding towards zero would turn -0.5 into pixel 0, inside the window,
// instead of -1. Positions past the edge are not clamped, as 700 of 640 shows, and with both sides
// 0 the position passes through unscaled.
TEST(InputMappingTest, PointerInBufferPixels) {
  const struct {
    double logical;
    uint32_t logicalSide, bufferSide;
    int32_t pixel;
  } cases[] = {
      {0, 640, 640, 0},        {10.5, 640, 640, 10},     {639.99, 640, 640, 639},
      {10.5, 320, 640, 21},    {10.25, 320, 640, 20},    // scale 2
      {10.5, 800, 1200, 15},   {1.4, 800, 1200, 2},      // 1.5
      {100, 1001, 1502, 150},  {-0.5, 640, 640, -1},     // a drag beyond the left edge
      {700, 640, 640, 700},    {3, 0, 0, 3},
  };
  // The ratio comes from the two sides, not from a nominal scale: 100 of 1001 over 1502 is about
  // 150.05, so pixel 150.
  for (const auto& c : cases) {
    EXPECT_EQ(bufferCoordinate(c.logical, c.logicalSide, c.bufferSide), c.pixel)
        << c.logical << " of " << c.logicalSide << " over " << c.bufferSide;
  }
}

}  // namespace
