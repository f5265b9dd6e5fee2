// The windows the full screen puts on several monitors, made in this process
// over made-up monitor lists on a private Wine desktop (one 1024x768 monitor):
// the classic mode's black covers and the desktop mode's windows, and the end
// rules as activation moves among them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/desktop_mode.h"
#include "windows/desktop_monitors.h"
#include "windows/desktop_render.h"
#include "windows/full_screen.h"
#include "windows/monitor_covers.h"

namespace {

constexpr UINT EndRequest = WM_USER;
constexpr char SaverClass[] = "SaverWindowUnderTest";
constexpr char OtherClass[] = "OtherWindowUnderTest";

HINSTANCE moduleInstance() { return GetModuleHandleA(nullptr); }

void drainQueue() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// Takes every message `message` posted to this thread's windows; gives how many.
int takePosted(UINT message) {
  MSG posted;
  int count = 0;
  while (PeekMessageA(&posted, nullptr, message, message, PM_REMOVE)) ++count;
  return count;
}

void registerClass(const char* name, WNDPROC procedure) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = moduleInstance();
  windowClass.lpszClassName = name;
  RegisterClassA(&windowClass);
}

HWND createWindow(const char* className, int x, int y, int width, int height, void* record = nullptr) {
  return CreateWindowExA(0, className, "", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                         moduleInstance(), record);
}

MonitorList monitorList(const std::vector<MonitorArea>& areas) {
  MonitorList list{};
  for (const MonitorArea& area : areas) list.areas[list.count++] = area;
  return list;
}

struct ClassSearch {
  const char* className;
  std::vector<RECT> found;
};

BOOL CALLBACK collectWindow(HWND window, LPARAM data) {
  auto& s = *reinterpret_cast<ClassSearch*>(data);
  char name[64];
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId() || !GetClassNameA(window, name, sizeof name) ||
      std::string(name) != s.className)
    return TRUE;
  RECT r;
  GetWindowRect(window, &r);
  s.found.push_back(r);
  return TRUE;
}

// Every top-level window of the class in this process, by its rectangle.
std::vector<RECT> windowsOfClass(const char* className) {
  ClassSearch search{className, {}};
  EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool hasWindowAt(const std::vector<RECT>& windows, const RECT& rect) {
  for (const RECT& r : windows)
    if (sameRect(r, rect)) return true;
  return false;
}

HWND coverAt(const RECT& rect) {
  return WindowFromPoint(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

class MonitorWindows : public testing::Test {
 protected:
  void SetUp() override {
    monitorCovers.instance = moduleInstance();
    run.options.ending = RunEnding::AnyInputButF12;
    registerClass(SaverClass, fullScreenWindowProcedure);
    registerClass(OtherClass, DefWindowProcA);
    drainQueue();
  }
  void TearDown() override {
    destroyMonitorCovers(monitorCovers);
    destroyDesktopWindows(screens);
    if (mainWindow) DestroyWindow(mainWindow);
    monitorCovers.owner = nullptr;
    drainQueue();
  }
  // The classic mode's full-screen window, active, for covers to hand input to.
  void makeMainWindow() {
    mainWindow = createWindow(SaverClass, 0, 0, 200, 150, &record);
    ASSERT_NE(mainWindow, nullptr);
    SetForegroundWindow(mainWindow);
    monitorCovers.owner = mainWindow;
    drainQueue();
    takePosted(EndRequest);
  }
  HWND mainWindow = nullptr;
  SaverRun run;
  MonitorCovers monitorCovers;
  DesktopScreens screens;
  FullScreenWindowRecord record{&run, &monitorCovers};
};

const RECT Primary{0, 0, 400, 300};
const RECT Right{400, 0, 720, 240};
const RECT Below{100, 300, 500, 600};
const RECT Moved{600, 200, 920, 440};

TEST_F(MonitorWindows, CoversLieExactlyOverEveryOtherMonitorInBlackWithoutTakingActivation) {
  makeMainWindow();
  fitMonitorCovers(monitorCovers, monitorList({{Right, false}, {Primary, true}, {Below, false}}));
  const std::vector<RECT> covers = windowsOfClass("VorlCoverClass");
  ASSERT_EQ(covers.size(), 2u);
  EXPECT_TRUE(hasWindowAt(covers, Right));
  EXPECT_TRUE(hasWindowAt(covers, Below));
  for (const RECT& area : {Right, Below}) {
    HWND cover = coverAt(area);
    ASSERT_TRUE(isMonitorCover(monitorCovers, cover));
    const LONG extended = GetWindowLongA(cover, GWL_EXSTYLE);
    EXPECT_TRUE(extended & WS_EX_TOPMOST);
    EXPECT_TRUE(extended & WS_EX_NOACTIVATE);
    EXPECT_TRUE(GetWindowLongA(cover, GWL_STYLE) & WS_POPUP);
    EXPECT_TRUE(IsWindowVisible(cover));
    // Painted before any message loop runs (the end-to-end test sees the black on the screen).
    EXPECT_FALSE(GetUpdateRect(cover, nullptr, FALSE));
    HDC dc = GetDC(cover);
    for (POINT p : {POINT{0, 0}, POINT{17, 29}, POINT{area.right - area.left - 1, area.bottom - area.top - 1}})
      EXPECT_EQ(GetPixel(dc, p.x, p.y), RGB(0, 0, 0)) << p.x << "," << p.y;
    ReleaseDC(cover, dc);
  }
  EXPECT_EQ(GetForegroundWindow(), mainWindow);
  drainQueue();
  EXPECT_EQ(takePosted(EndRequest), 0) << "making the covers ended the run";
  EXPECT_FALSE(isMonitorCover(monitorCovers, mainWindow));
  EXPECT_FALSE(isMonitorCover(monitorCovers, nullptr));
}

TEST_F(MonitorWindows, CoversFollowTheMonitorsAndAreAllDestroyedAtTheEnd) {
  makeMainWindow();
  fitMonitorCovers(monitorCovers, monitorList({{Primary, true}, {Right, false}}));
  HWND first = coverAt(Right);
  ASSERT_TRUE(isMonitorCover(monitorCovers, first));

  // A mode change moved the monitor and another one appeared.
  fitMonitorCovers(monitorCovers, monitorList({{Primary, true}, {Moved, false}, {Below, false}}));
  std::vector<RECT> covers = windowsOfClass("VorlCoverClass");
  ASSERT_EQ(covers.size(), 2u);
  EXPECT_TRUE(hasWindowAt(covers, Moved));
  EXPECT_TRUE(hasWindowAt(covers, Below));
  EXPECT_EQ(coverAt(Moved), first) << "the cover made first was moved, not made again";

  fitMonitorCovers(monitorCovers, monitorList({{Primary, true}, {Below, false}}));
  covers = windowsOfClass("VorlCoverClass");
  ASSERT_EQ(covers.size(), 1u);
  EXPECT_TRUE(hasWindowAt(covers, Below));

  HWND last = coverAt(Below);
  destroyMonitorCovers(monitorCovers);
  EXPECT_TRUE(windowsOfClass("VorlCoverClass").empty());
  EXPECT_FALSE(IsWindow(first));
  EXPECT_FALSE(IsWindow(last));
  EXPECT_FALSE(isMonitorCover(monitorCovers, last));
  EXPECT_TRUE(IsWindow(mainWindow));
}

TEST_F(MonitorWindows, OneMonitorGetsNoCover) {
  makeMainWindow();
  fitMonitorCovers(monitorCovers, monitorList({{Primary, true}}));
  EXPECT_TRUE(windowsOfClass("VorlCoverClass").empty());
}

struct CoverInput {
  const char* name;
  UINT message;
  bool handedOn;  // posted to the full-screen window as it came
};

class CoverProcedure : public MonitorWindows, public testing::WithParamInterface<CoverInput> {};

TEST_P(CoverProcedure, HandsButtonsAndCloseToTheFullScreenWindow) {
  const CoverInput& c = GetParam();
  makeMainWindow();
  fitMonitorCovers(monitorCovers, monitorList({{Primary, true}, {Right, false}}));
  HWND cover = coverAt(Right);
  ASSERT_TRUE(isMonitorCover(monitorCovers, cover));
  drainQueue();
  SendMessageA(cover, c.message, 0x11, 0x220033);
  MSG posted;
  const bool found = PeekMessageA(&posted, mainWindow, c.message, c.message, PM_REMOVE);
  EXPECT_EQ(found, c.handedOn);
  if (found) {
    EXPECT_EQ(posted.wParam, 0x11u);
    EXPECT_EQ(posted.lParam, 0x220033);
    // The full-screen window's own rules then end the run.
    DispatchMessageA(&posted);
    EXPECT_EQ(takePosted(EndRequest), 1);
  }
  EXPECT_TRUE(IsWindow(cover));
}

INSTANTIATE_TEST_SUITE_P(Messages, CoverProcedure,
                         testing::Values(CoverInput{"LeftButton", WM_LBUTTONDOWN, true},
                                         CoverInput{"RightButton", WM_RBUTTONDOWN, true},
                                         CoverInput{"MiddleButton", WM_MBUTTONDOWN, true},
                                         CoverInput{"Close", WM_CLOSE, true},
                                         CoverInput{"MouseMove", WM_MOUSEMOVE, false},
                                         CoverInput{"ButtonUp", WM_LBUTTONUP, false}),
                         [](const testing::TestParamInfo<CoverInput>& info) { return std::string(info.param.name); });

TEST_F(MonitorWindows, AClickOnACoverDoesNotActivateIt) {
  makeMainWindow();
  fitMonitorCovers(monitorCovers, monitorList({{Primary, true}, {Right, false}}));
  HWND cover = coverAt(Right);
  EXPECT_EQ(SendMessageA(cover, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(cover), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_NOACTIVATE);
}

// --- activation among the saver's windows ------------------------------------

enum class Gaining { SameClass, Cover, OtherClass, None };

struct ActivationCase {
  const char* name;
  Gaining gaining;
  bool endsRun;
};

class Activation : public MonitorWindows, public testing::WithParamInterface<ActivationCase> {};

TEST_P(Activation, EndsOnlyWhenItLeavesTheSaver) {
  const ActivationCase& c = GetParam();
  makeMainWindow();
  fitMonitorCovers(monitorCovers, monitorList({{Primary, true}, {Right, false}}));
  HWND sameClass = createWindow(SaverClass, 500, 400, 50, 50);
  HWND otherClass = createWindow(OtherClass, 600, 400, 50, 50);
  ASSERT_NE(sameClass, nullptr);
  ASSERT_NE(otherClass, nullptr);
  drainQueue();
  takePosted(EndRequest);
  HWND gaining = c.gaining == Gaining::SameClass    ? sameClass
                 : c.gaining == Gaining::Cover      ? coverAt(Right)
                 : c.gaining == Gaining::OtherClass ? otherClass
                                                    : nullptr;
  fullScreenWindowProcedure(mainWindow, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(gaining));
  EXPECT_EQ(takePosted(EndRequest), c.endsRun ? 1 : 0);
  DestroyWindow(sameClass);
  DestroyWindow(otherClass);
}

INSTANTIATE_TEST_SUITE_P(Gaining, Activation,
                         testing::Values(ActivationCase{"AnotherMonitorsWindow", Gaining::SameClass, false},
                                         ActivationCase{"ACover", Gaining::Cover, false},
                                         ActivationCase{"AWindowOfAnotherClass", Gaining::OtherClass, true},
                                         ActivationCase{"NoWindowOfThisThread", Gaining::None, true}),
                         [](const testing::TestParamInfo<ActivationCase>& info) {
                           return std::string(info.param.name);
                         });

// --- the desktop mode's windows ------------------------------------------------

TEST_F(MonitorWindows, DesktopWindowsCoverEachMonitorAndThePrimarysOwnsTheRun) {
  ASSERT_TRUE(createDesktopWindows(screens, monitorList({{Right, false}, {Primary, true}, {Below, false}}), SaverClass,
                                   moduleInstance(), &record));
  drainQueue();
  EXPECT_EQ(takePosted(EndRequest), 0) << "activation moving among the new windows ended the run";

  const std::vector<RECT> windows = windowsOfClass(SaverClass);
  ASSERT_EQ(windows.size(), 3u);
  for (const RECT& area : {Primary, Right, Below}) EXPECT_TRUE(hasWindowAt(windows, area));
  ASSERT_EQ(screens.count, 3u);
  int primaries = 0;
  for (uint32_t k = 0; k < screens.count; ++k) {
    const DesktopScreen& s = screens.screens[k];
    RECT r;
    GetWindowRect(s.window, &r);
    EXPECT_EQ(s.width, static_cast<uint32_t>(r.right - r.left));
    EXPECT_EQ(s.height, static_cast<uint32_t>(r.bottom - r.top));
    EXPECT_EQ(s.primary, sameRect(r, Primary));
    primaries += s.primary;
    EXPECT_TRUE(GetWindowLongA(s.window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(GetWindowLongA(s.window, GWL_STYLE) & WS_POPUP);
    EXPECT_TRUE(IsWindowVisible(s.window));
  }
  EXPECT_EQ(primaries, 1);
  RECT main;
  GetWindowRect(primaryDesktopWindow(screens), &main);
  EXPECT_TRUE(sameRect(main, Primary)) << "the password dialog's owner is the primary's window";
  EXPECT_EQ(GetForegroundWindow(), primaryDesktopWindow(screens));

  std::vector<HWND> made;
  for (uint32_t k = 0; k < screens.count; ++k) made.push_back(screens.screens[k].window);
  destroyDesktopWindows(screens);
  for (HWND window : made) EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(screens.count, 0u);
  EXPECT_EQ(primaryDesktopWindow(screens), nullptr);
}

TEST_F(MonitorWindows, ThisDesktopListsOnePrimaryMonitor) {
  MonitorList monitors;
  listMonitors(monitors);
  ASSERT_EQ(monitors.count, 1u);
  EXPECT_TRUE(monitors.areas[0].primary);
  EXPECT_EQ(primaryMonitor(monitors), 0u);
  EXPECT_EQ(monitorWidth(monitors.areas[0]), static_cast<uint32_t>(GetSystemMetrics(SM_CXSCREEN)));
  EXPECT_EQ(monitorHeight(monitors.areas[0]), static_cast<uint32_t>(GetSystemMetrics(SM_CYSCREEN)));
}

}  // namespace
