// The window procedures, the preview and the full-screen mode run inside this
// process on a private Wine desktop.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/renderer.h"
#include "engine/view.h"
#include "windows/full_screen.h"
#include "windows/full_screen_display.h"
#include "core/engine_params.h"
#include "core/palette_table.h"
#include "windows/preview.h"
#include "core/saver_settings.h"
#include "tests/program/fake_library.h"

namespace {

using namespace std::chrono_literals;

// Reads a member another thread writes, afresh each time.
template <typename T>
T peek(const T& member) {
  return *static_cast<const volatile T*>(&member);
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return condition();
}

void drainQueue() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// What every mode under test is given: this program's module and default settings.
SaverSettings modeSettings;
HINSTANCE moduleInstance = nullptr;

void resetSettings() {
  modeSettings = SaverSettings{};
  moduleInstance = GetModuleHandleA(nullptr);
}

// --- the full-screen window procedure --------------------------------------

struct MessageCase {
  const char* name;
  UINT message;
  WPARAM wParam;
  bool endsRun;
  bool asksSnapshot;
};

class FullScreenWindowProcedure : public testing::TestWithParam<MessageCase> {
 protected:
  void SetUp() override {
    resetSettings();
    run.options.ending = RunEnding::AnyInputButF12;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = fullScreenWindowProcedure;
    windowClass.hInstance = moduleInstance;
    windowClass.lpszClassName = "ProcedureUnderTest";
    RegisterClassA(&windowClass);
    window = CreateWindowExA(0, "ProcedureUnderTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             moduleInstance, &record);
    ASSERT_NE(window, nullptr);
    drainQueue();
  }
  void TearDown() override {
    DestroyWindow(window);
    drainQueue();
  }
  HWND window = nullptr;
  SaverRun run;
  FullScreenWindowRecord record{&run, nullptr};
};

TEST_P(FullScreenWindowProcedure, PostsTheEndRequestOnlyForUserActions) {
  const MessageCase& c = GetParam();
  run.snapshotWanted = 0;
  const LRESULT result = fullScreenWindowProcedure(window, c.message, c.wParam, 0);
  MSG posted;
  const bool ended = PeekMessageA(&posted, window, WM_USER, WM_USER, PM_REMOVE);
  EXPECT_EQ(ended, c.endsRun);
  if (ended) {
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(PeekMessageA(&posted, window, WM_USER, WM_USER, PM_REMOVE)) << "one request per message";
  }
  EXPECT_EQ(run.snapshotWanted.load(), c.asksSnapshot ? 1 : 0);
  EXPECT_TRUE(IsWindow(window)) << "the window lives until the mode ends";
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FullScreenWindowProcedure,
    testing::Values(MessageCase{"Deactivated", WM_ACTIVATE, WA_INACTIVE, true, false},
                    MessageCase{"Activated", WM_ACTIVATE, WA_ACTIVE, false, false},
                    MessageCase{"ActivatedByClick", WM_ACTIVATE, WA_CLICKACTIVE, false, false},
                    MessageCase{"Close", WM_CLOSE, 0, true, false},
                    MessageCase{"Escape", WM_KEYDOWN, VK_ESCAPE, true, false},
                    MessageCase{"Space", WM_KEYDOWN, VK_SPACE, true, false},
                    MessageCase{"F11", WM_KEYDOWN, VK_F11, true, false},
                    MessageCase{"F12", WM_KEYDOWN, VK_F12, false, true},
                    MessageCase{"KeyUp", WM_KEYUP, 'A', false, false},
                    MessageCase{"LeftButton", WM_LBUTTONDOWN, 0, true, false},
                    MessageCase{"RightButton", WM_RBUTTONDOWN, 0, true, false},
                    MessageCase{"MiddleButton", WM_MBUTTONDOWN, 0, true, false},
                    MessageCase{"ButtonUp", WM_LBUTTONUP, 0, false, false},
                    MessageCase{"DoubleClick", WM_LBUTTONDBLCLK, 0, false, false},
                    MessageCase{"MouseMove", WM_MOUSEMOVE, 0, false, false},
                    MessageCase{"Wheel", WM_MOUSEWHEEL, 120 << 16, false, false}),
    [](const testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

// --- preview ----------------------------------------------------------------

constexpr UINT DestroyYourself = WM_APP + 1;

LRESULT CALLBACK parentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == DestroyYourself) {
    DestroyWindow(window);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND createParent(int width, int height) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = parentProcedure;
  windowClass.hInstance = moduleInstance;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  windowClass.lpszClassName = "PreviewParent";
  RegisterClassA(&windowClass);
  // A borderless popup: its client area is the whole window.
  return CreateWindowExA(WS_EX_TOPMOST, "PreviewParent", "host", WS_POPUP | WS_VISIBLE, 40, 30, width, height,
                         nullptr, nullptr, moduleInstance, nullptr);
}

enum class PreviewEnd { CloseChild, DestroyParent };

struct PreviewCase {
  const char* name;
  int width, height;
  PreviewEnd end;
  bool comparePixels;
  size_t minColors;  // distinct colors a picture of this size shows at least
};

struct PreviewSeen {
  bool started = false;
  RECT childRect{};
  RECT parentRect{};
  int priority = 0;
  std::vector<COLORREF> pixels;  // row by row, top first
};

class Preview : public testing::TestWithParam<PreviewCase> {};

// With both amplitudes 0, c stays 0 and every frame is the same: the window
// shows renderFrame's buffer bottom-up through the gradient's colors.
TEST_P(Preview, FillsTheParentAndEndsWhenTheChildGoes) {
  const PreviewCase& c = GetParam();
  resetSettings();
  modeSettings.a_re = 0;
  modeSettings.a_im = 0;
  drainQueue();
  HWND parent = createParent(c.width, c.height);
  ASSERT_NE(parent, nullptr);

  PreviewSeen seen;
  PreviewSession session;
  session.instance = moduleInstance;
  session.settings = &modeSettings;
  std::thread driver([&] {
    seen.started = waitFor([&] { return peek(session.window) != nullptr; });
    HWND child = peek(session.window);
    if (seen.started && c.width > 0 && c.height > 0) {
      seen.started = waitFor([&] { return peek(session.thread.handle) != nullptr; });
      seen.priority = GetThreadPriority(peek(session.thread.handle));
    }
    std::this_thread::sleep_for(700ms);  // several frames
    GetWindowRect(child, &seen.childRect);
    GetWindowRect(parent, &seen.parentRect);
    if (c.comparePixels) {
      HDC dc = GetDC(child);
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) seen.pixels.push_back(GetPixel(dc, x, y));
      ReleaseDC(child, dc);
    }
    if (c.end == PreviewEnd::CloseChild)
      PostMessageA(child, WM_CLOSE, 0, 0);
    else
      PostMessageA(parent, DestroyYourself, 0, 0);
  });
  EXPECT_EQ(PreviewMode(session, parent), 0);
  driver.join();

  EXPECT_TRUE(seen.started);
  EXPECT_EQ(session.window, nullptr);
  EXPECT_EQ(session.thread.handle, nullptr);
  EXPECT_EQ(seen.childRect.right - seen.childRect.left, c.width);
  EXPECT_EQ(seen.childRect.bottom - seen.childRect.top, c.height);
  EXPECT_EQ(seen.childRect.left, seen.parentRect.left);
  EXPECT_EQ(seen.childRect.top, seen.parentRect.top);
  if (c.width > 0 && c.height > 0) {
    EXPECT_EQ(seen.priority, THREAD_PRIORITY_BELOW_NORMAL);
  }

  if (c.comparePixels) {
    const uint32_t stride = (c.width + 3) & ~3;
    // The preview keeps pixels square: the fit view of its size.
    const EngineState e = setupView(engineParamsFrom(modeSettings, ViewShape::Fit), c.width, c.height);
    std::vector<uint8_t> frame(stride * c.height);
    renderFrame(e, frame.data(), stride, 0.0f, 0.0f);
    uint32_t colors[PaletteSize];
    buildPaletteTable(colors, modeSettings.it, modeSettings.cols1);
    int wrong = 0;
    std::set<COLORREF> distinct;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const uint8_t index = frame[(c.height - 1 - y) * stride + x];
        const COLORREF want = swapRedBlue(colors[index]);
        const COLORREF got = seen.pixels[y * c.width + x];
        distinct.insert(got);
        if (got != want && wrong++ < 5) ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << got
                                                      << ", expected " << want;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(distinct.size(), c.minColors) << "a picture, not a blank";
  }
  if (IsWindow(parent)) DestroyWindow(parent);
  drainQueue();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Preview,
    testing::Values(PreviewCase{"Closed", 152, 112, PreviewEnd::CloseChild, true, 3},
                    PreviewCase{"ParentDestroyed", 152, 112, PreviewEnd::DestroyParent, false, 0},
                    PreviewCase{"OddWidthAndHeight", 101, 57, PreviewEnd::CloseChild, true, 3},
                    PreviewCase{"OneRow", 7, 1, PreviewEnd::CloseChild, true, 1},
                    PreviewCase{"OneColumn", 1, 9, PreviewEnd::DestroyParent, true, 1},
                    PreviewCase{"NoPixels", 0, 0, PreviewEnd::CloseChild, false, 0}),
    [](const testing::TestParamInfo<PreviewCase>& info) { return std::string(info.param.name); });

// --- full screen --------------------------------------------------------------

struct DisplayMode {
  DWORD width = 0, height = 0, bits = 0;
  bool operator==(const DisplayMode&) const = default;
};

DisplayMode currentDisplayMode() {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
  return DisplayMode{mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel};
}


class FullScreen : public testing::Test {
 protected:
  void SetUp() override {
    resetSettings();
    drainQueue();
    verifier = LoadLibraryA("PASSWORD.CPL");
    ASSERT_NE(verifier, nullptr);
    reset = fakeFunction<void (*)(const int*, int)>(verifier, "fakeVerifierReset");
    calls = fakeFunction<int (*)()>(verifier, "fakeVerifierCalls");
    lastOwner = fakeFunction<HWND (*)()>(verifier, "fakeVerifierLastOwner");
    ASSERT_TRUE(reset && calls && lastOwner);
    desktop = currentDisplayMode();
    snapshotBase = 3500000000u + (GetCurrentProcessId() % 10000) * 100;
    session.instance = moduleInstance;
    session.settings = &modeSettings;
    session.snapshotCounter = snapshotBase;
  }
  void TearDown() override {
    usePassword(false);
    for (uint32_t n = snapshotBase; n < snapshotBase + 100; ++n)
      for (const char* extension : {".kwv", ".png", ".bmp"}) DeleteFileA(snapshotName(n, extension).c_str());
    FreeLibrary(verifier);
    drainQueue();
  }
  static std::string snapshotName(uint32_t n, const char* extension = ".kwv") {
    return "c:\\scr" + std::to_string(n) + extension;
  }
  void usePassword(bool on) {
    HKEY key;
    RegCreateKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &key);
    const BYTE value[] = {static_cast<BYTE>(on ? 1 : 0), 0, 0, 0};
    RegSetValueExA(key, "ScreenSaveUsePassword", 0, REG_BINARY, value, sizeof value);
    RegCloseKey(key);
  }
  void answer(std::vector<int> next) { reset(next.data(), static_cast<int>(next.size())); }

  // Runs the mode here while `drive` acts as the user from another thread.
  void run(const std::function<void()>& drive) {
    int cursorBefore = ShowCursor(TRUE);
    ShowCursor(FALSE);
    std::thread driver(drive);
    EXPECT_EQ(FullScreenMode(session), 0);
    driver.join();
    int cursorAfter = ShowCursor(TRUE);
    ShowCursor(FALSE);
    EXPECT_EQ(cursorAfter, cursorBefore) << "the cursor is shown again as often as it was hidden";
    EXPECT_EQ(session.mainWindow, nullptr);
    EXPECT_EQ(session.thread.handle, nullptr);
    EXPECT_EQ(session.display.directDraw, nullptr);
    EXPECT_EQ(session.display.primarySurface, nullptr);
    EXPECT_EQ(session.display.backBuffer, nullptr);
    EXPECT_EQ(session.display.paletteObject, nullptr);
    EXPECT_EQ(currentDisplayMode(), desktop) << "the display mode is given back";
  }

  bool passRunning() const {
    return peek(session.display.backBuffer) != nullptr && peek(session.thread.handle) != nullptr;
  }
  HWND mainWindow() const { return peek(session.mainWindow); }
  void press(WPARAM key) const { PostMessageA(mainWindow(), WM_KEYDOWN, key, 0); }

  FullScreenSession session;

  HMODULE verifier = nullptr;
  void (*reset)(const int*, int) = nullptr;
  int (*calls)() = nullptr;
  HWND (*lastOwner)() = nullptr;
  DisplayMode desktop;
  uint32_t snapshotBase = 0;
};

TEST_F(FullScreen, RunsAtTheChosenModeWritesASnapshotOnF12AndEndsOnAKey) {
  modeSettings.res = 1;
  // Neither end of the palette is black or white: none of its 256 entries is the system's.
  modeSettings.it = 255;
  modeSettings.cols1.startColor = 0x203040;
  modeSettings.cols1.endColor = 0xC0A060;
  uint32_t table[PaletteSize];
  buildPaletteTable(table, modeSettings.it, modeSettings.cols1);
  PALETTEENTRY expected[256];
  fillPaletteEntries(expected, table);
  PALETTEENTRY shown[256] = {};
  DisplayMode during;
  bool snapshotServed = false;
  run([&] {
    if (!waitFor([&] { return passRunning(); })) return PostMessageA(mainWindow(), WM_CLOSE, 0, 0), void();
    peek(session.display.paletteObject)->GetEntries(0, 0, 256, shown);
    during = currentDisplayMode();
    press(VK_F12);
    snapshotServed = waitFor([&] { return GetFileAttributesA(snapshotName(snapshotBase).c_str()) != INVALID_FILE_ATTRIBUTES &&
                                          session.run.snapshotWanted.load() == 0; });
    press('Q');
  });
  EXPECT_EQ(during, (DisplayMode{320, 240, 8}));
  for (int k = 0; k < 256; ++k) {
    EXPECT_EQ(+shown[k].peRed, +expected[k].peRed) << k;
    EXPECT_EQ(+shown[k].peGreen, +expected[k].peGreen) << k;
    EXPECT_EQ(+shown[k].peBlue, +expected[k].peBlue) << k;
  }
  EXPECT_TRUE(snapshotServed);
  HANDLE file = CreateFileA(snapshotName(snapshotBase).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char magic[4] = {};
  DWORD got = 0;
  ReadFile(file, magic, 4, &got, nullptr);
  EXPECT_EQ(GetFileSize(file, nullptr), 128u);
  CloseHandle(file);
  EXPECT_EQ(std::string(magic, 4), std::string("KWV\0", 4));
  EXPECT_NE(GetFileAttributesA(snapshotName(snapshotBase, ".png").c_str()), INVALID_FILE_ATTRIBUTES)
      << "the frame's picture beside it";
}

TEST_F(FullScreen, RefusedPasswordStartsANewRunInTheSameMode) {
  modeSettings.res = 0;
  modeSettings.trip = 1;
  usePassword(true);
  answer({0, 1});
  std::vector<DisplayMode> modes;
  std::vector<HANDLE> threads;
  HWND window = nullptr;
  run([&] {
    for (int pass = 0; pass < 2; ++pass) {
      if (!waitFor([&] { return passRunning() && calls() == pass; })) break;
      window = mainWindow();
      modes.push_back(currentDisplayMode());
      threads.push_back(peek(session.thread.handle));
      std::this_thread::sleep_for(200ms);
      PostMessageA(window, WM_LBUTTONDOWN, 0, 0);
      waitFor([&] { return calls() == pass + 1; });
    }
  });
  EXPECT_EQ(calls(), 2);
  EXPECT_EQ(lastOwner(), window) << "the password dialog belongs to the full-screen window";
  EXPECT_NE(window, nullptr);
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[0], (DisplayMode{320, 200, 8}));
  EXPECT_EQ(modes[1], modes[0]);
}

TEST_F(FullScreen, QuitMessageEndsTheRunAndStillAsksForThePassword) {
  usePassword(true);
  answer({1});
  const DWORD mainThread = GetCurrentThreadId();
  run([&] {
    if (waitFor([&] { return passRunning(); })) PostThreadMessageA(mainThread, WM_QUIT, 0, 0);
  });
  EXPECT_EQ(calls(), 1);
}

TEST_F(FullScreen, WithoutPasswordTheFirstEndEndsTheMode) {
  usePassword(false);
  answer({0});
  run([&] {
    if (waitFor([&] { return passRunning(); })) PostMessageA(mainWindow(), WM_ACTIVATE, WA_INACTIVE, 0);
  });
  EXPECT_EQ(calls(), 0);
}

}  // namespace
