// The Colors dialog run in this process: ColorBox registration across two
// openings, what the dialog paints, its result and its tear-down.
#include <windows.h>
#include <gtest/gtest.h>

#include <functional>

#include "windows/dialogs/color_box.h"
#include "windows/dialogs/colors_dialog.h"
#include "gradient/gradient.h"
#include "resources/resource_ids.h"

namespace {

std::function<void(HWND)> whileOpen;
UINT_PTR openTimer = 0;
// The module of the dialog's template, and the custom colors it is given.
HINSTANCE dialogModule = nullptr;
uint32_t customColors[16] = {};

HWND openColorsDialog() {
  HWND window = FindWindowA(nullptr, "Colors");
  DWORD process = 0;
  if (window != nullptr) GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId() && IsWindowVisible(window) ? window : nullptr;
}

// Runs once the dialog is up, from a thread timer that its modal loop dispatches.
void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD) {
  HWND dialog = openColorsDialog();
  if (dialog == nullptr) return;
  KillTimer(nullptr, openTimer);
  whileOpen(dialog);
}

bool runWith(ColorsEditor& editor, std::function<void(HWND)> action) {
  whileOpen = std::move(action);
  openTimer = SetTimer(nullptr, 0, 20, onTimer);
  return runColorsEditor(editor, ColorsEditorPlace{dialogModule, nullptr, customColors});
}

ColorsEditor editorWith(const Gradient& g) {
  ColorsEditor e{};
  e.gradient = g;
  return e;
}

class ColorsDialog : public testing::Test {
 protected:
  void SetUp() override { dialogModule = GetModuleHandleA(nullptr); }
};

TEST_F(ColorsDialog, ColorBoxClassIsRegisteredOnce) {
  uint16_t atoms[2] = {};
  bool swatchesFound[2] = {};
  for (int opening = 0; opening < 2; ++opening) {
    ColorsEditor editor = editorWith(defaultGradient());
    runWith(editor, [&](HWND dialog) {
      WNDCLASSEXA registered = {};
      registered.cbSize = sizeof registered;
      atoms[opening] = static_cast<uint16_t>(GetClassInfoExA(dialogModule, "ColorBox", &registered));
      char start[32] = {}, end[32] = {};
      GetClassNameA(GetDlgItem(dialog, IDC_START_SWATCH), start, sizeof start);
      GetClassNameA(GetDlgItem(dialog, IDC_END_SWATCH), end, sizeof end);
      swatchesFound[opening] = std::string(start) == "ColorBox" && std::string(end) == "ColorBox";
      PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
  }
  EXPECT_NE(atoms[0], 0);
  EXPECT_EQ(atoms[1], atoms[0]);
  // A second registration would have failed and left no class to create swatches by.
  EXPECT_TRUE(swatchesFound[0]);
  EXPECT_TRUE(swatchesFound[1]);
  WNDCLASSA wc = {};
  EXPECT_NE(GetClassInfoA(dialogModule, "ColorBox", &wc), 0);
  EXPECT_EQ(wc.style, 0u);
}

TEST_F(ColorsDialog, ResultAndTearDown) {
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    bool result;
  };
  const Case cases[] = {
      {"OK", WM_COMMAND, IDOK, true},
      {"Cancel", WM_COMMAND, IDCANCEL, false},
      {"close box", WM_CLOSE, 0, false},
      {"other notification from OK", WM_COMMAND, MAKEWPARAM(IDOK, BN_SETFOCUS), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColorsEditor editor = editorWith(defaultGradient());
    const bool result = runWith(editor, [&](HWND dialog) {
      PostMessageA(dialog, c.message, c.wParam, 0);
      // Something must still end the dialog when the message above does not.
      if (!c.result && c.message == WM_COMMAND && HIWORD(c.wParam) != 0) PostMessageA(dialog, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(editor.dialog, 0u);
    EXPECT_EQ(editor.previewDC, 0u);
    EXPECT_EQ(editor.stripDC, 0u);
    EXPECT_EQ(editor.previewBitmap, 0u);
    EXPECT_EQ(editor.stripBitmap, 0u);
    EXPECT_EQ(editor.previewPixels, nullptr);
    EXPECT_EQ(editor.stripPixels, nullptr);
  }
}

TEST_F(ColorsDialog, PaintsPreviewStripAndSwatches) {
  Gradient g = defaultGradient();
  g.startColor = 0x00FF00;
  g.endColor = 0x0000FF;
  g.stopCount = 1;
  g.stops[0] = {0xFF0000, 0.5f};
  ColorsEditor editor = editorWith(g);
  COLORREF preview[3] = {}, marker[2] = {}, face = 0, start = 0, end = 0;
  runWith(editor, [&](HWND dialog) {
    UpdateWindow(dialog);
    HDC dc = GetDC(dialog);
    preview[0] = GetPixel(dc, 5, 40);          // column 0: the start color
    preview[1] = GetPixel(dc, 5 + 250, 79);    // column 250: the stop
    preview[2] = GetPixel(dc, 5 + 499, 30);    // column 499: the end color
    marker[0] = GetPixel(dc, 250, 85);         // outline
    marker[1] = GetPixel(dc, 254, 90);         // field
    face = GetPixel(dc, 100, 90);
    ReleaseDC(dialog, dc);
    for (int id : {IDC_START_SWATCH, IDC_END_SWATCH}) {
      HWND swatch = GetDlgItem(dialog, id);
      UpdateWindow(swatch);
      HDC sdc = GetDC(swatch);
      (id == IDC_START_SWATCH ? start : end) = GetPixel(sdc, 10, 8);
      ReleaseDC(swatch, sdc);
    }
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  // COLORREF is 0x00BBGGRR.
  EXPECT_EQ(preview[0], RGB(0, 0xFF, 0));
  uint32_t table[500];
  buildColorTable(table, 499, g);
  EXPECT_EQ(preview[1], swapRedBlue(table[250]));
  EXPECT_NE(table[250], table[249]);  // a column off would show
  EXPECT_EQ(preview[2], RGB(0, 0, 0xFF));
  EXPECT_EQ(marker[0], RGB(0, 0, 0));
  EXPECT_EQ(marker[1], RGB(0xFF, 0, 0));
  EXPECT_EQ(face, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(start, RGB(0, 0xFF, 0));
  EXPECT_EQ(end, RGB(0, 0, 0xFF));
}

// The dialog owns the chooser; a press in the strip selects without one.
TEST_F(ColorsDialog, PressOnMarkerEnablesRemove) {
  Gradient g = defaultGradient();
  g.stopCount = 2;
  g.stops[0] = {0xFF0000, 0.25f};
  g.stops[1] = {0x0000FF, 0.75f};
  ColorsEditor editor = editorWith(g);
  bool before = true, afterPress = false, afterRemove = true;
  const bool result = runWith(editor, [&](HWND dialog) {
    HWND remove = GetDlgItem(dialog, IDC_REMOVE_COLOR);
    before = IsWindowEnabled(remove);
    SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(127, 90));
    SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(127, 90));
    afterPress = IsWindowEnabled(remove);
    SendMessageA(dialog, WM_COMMAND, IDC_REMOVE_COLOR, reinterpret_cast<LPARAM>(remove));
    afterRemove = IsWindowEnabled(remove);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_TRUE(result);
  EXPECT_FALSE(before);
  EXPECT_TRUE(afterPress);
  EXPECT_FALSE(afterRemove);
  ASSERT_EQ(editor.gradient.stopCount, 1);
  EXPECT_EQ(editor.gradient.stops[0].color, 0x0000FFu);
}

TEST_F(ColorsDialog, MissingTemplateLeavesTheCopyAsItWas) {
  // A module without dialog 133: the dialog cannot be created.
  Gradient g = defaultGradient();
  g.startColor = 0x123456;
  ColorsEditor editor = editorWith(g);
  EXPECT_TRUE(runColorsEditor(editor, ColorsEditorPlace{GetModuleHandleA("kernel32.dll"), nullptr, customColors}));
  EXPECT_EQ(editor.gradient.startColor, 0x123456u);
  EXPECT_EQ(editor.dialog, 0u);
}

}  // namespace
