// The Colors editor inside a running "vorlith.scr /c": stops added through
// the color chooser, what OK and Cancel hand back, and the shared custom colors.
#include <windows.h>
#include <colordlg.h>
#include <gtest/gtest.h>

#include <cstring>

#include "gradient/gradient.h"
#include "resources/resource_ids.h"
#include "tests/dialogs/saver_process.h"

namespace {

struct Session {
  SaverProcess saver;
  HWND configuration = nullptr;
  HWND colors = nullptr;
};

// Starts the saver and opens the Colors editor from its configuration dialog.
Session openColorsEditor() {
  Session s;
  s.saver = startSaver("/c");
  s.configuration = waitForWindow(s.saver, "Vorlith configuration");
  if (s.configuration == nullptr) return s;
  clickControl(s.configuration, IDC_COLORS);
  s.colors = waitForWindow(s.saver, "Colors");
  return s;
}

// The chooser the editor opens; confirms it with OK.
bool confirmChooser(const Session& s) {
  HWND chooser = waitForWindow(s.saver, "Color");
  if (chooser == nullptr) return false;
  clickControl(chooser, IDOK);
  return waitForWindowGone(chooser);
}

// Sets the chooser's red, green and blue fields as typing would.
void typeChooserColor(HWND chooser, int red, int green, int blue) {
  const int ids[] = {COLOR_RED, COLOR_GREEN, COLOR_BLUE};
  const int values[] = {red, green, blue};
  for (int i = 0; i < 3; ++i) {
    setControlText(chooser, ids[i], std::to_string(values[i]));
    HWND field = GetDlgItem(chooser, ids[i]);
    SendMessageA(chooser, WM_COMMAND, MAKEWPARAM(ids[i], EN_UPDATE), reinterpret_cast<LPARAM>(field));
    SendMessageA(chooser, WM_COMMAND, MAKEWPARAM(ids[i], EN_CHANGE), reinterpret_cast<LPARAM>(field));
  }
}

Gradient storedGradient() {
  Gradient g{};
  const std::vector<uint8_t> bytes = readStoreValue("cols1");
  if (bytes.size() == sizeof g) std::memcpy(&g, bytes.data(), sizeof g);
  return g;
}

// The preview color under column x - 5 of the default black-to-white preview.
uint32_t defaultPreviewColor(int x) {
  uint32_t table[500];
  buildColorTable(table, 499, defaultGradient());
  return table[x - 5];
}

enum class Close { Ok, Cancel, Escape, CloseBox };

void closeWindow(HWND window, Close how) {
  switch (how) {
    case Close::Ok: clickControl(window, IDOK); break;
    case Close::Cancel: clickControl(window, IDCANCEL); break;
    case Close::Escape: PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0); break;
    case Close::CloseBox: PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); break;
  }
}

TEST(ColorsEditorDialog, ControlsAndSwatches) {
  clearStore();
  Session s = openColorsEditor();
  ASSERT_NE(s.colors, nullptr);
  HWND colors = s.colors;
  EXPECT_NE(GetWindowLongA(colors, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  // Double-clicks reach the dialog; the swatches take every click as a click.
  EXPECT_NE(GetClassLongA(colors, GCL_STYLE) & CS_DBLCLKS, 0u);
  EXPECT_EQ(GetClassLongA(GetDlgItem(colors, IDC_START_SWATCH), GCL_STYLE), 0u);
  // Owned by the configuration dialog, which is disabled meanwhile.
  EXPECT_EQ(GetWindow(colors, GW_OWNER), s.configuration);
  EXPECT_FALSE(IsWindowEnabled(s.configuration));

  const struct {
    int id;
    const char* text;
    bool enabled;
  } buttons[] = {{IDOK, "OK", true}, {IDCANCEL, "Cancel", true}, {IDC_RESET, "&Reset", true},
                 {IDC_REMOVE_COLOR, "Re&move color", false}};
  for (const auto& b : buttons) {
    EXPECT_EQ(controlText(colors, b.id), b.text);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(colors, b.id)) != 0, b.enabled) << b.text;
  }
  HWND list = GetDlgItem(colors, IDC_INTERPOLATION);
  ASSERT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 2);
  const char* items[] = {"linear", "sinusoidal"};
  for (int i = 1; i >= 0; --i) {
    SendMessageA(list, CB_SETCURSEL, i, 0);
    EXPECT_EQ(controlText(colors, IDC_INTERPOLATION), items[i]);
  }

  const struct {
    int id;
    POINT place;
  } swatches[] = {{IDC_START_SWATCH, {5, 5}}, {IDC_END_SWATCH, {475, 5}}};
  for (const auto& w : swatches) {
    SCOPED_TRACE(w.id);
    HWND swatch = GetDlgItem(colors, w.id);
    ASSERT_NE(swatch, nullptr);
    RECT r;
    GetWindowRect(swatch, &r);
    POINT topLeft = {r.left, r.top};
    ScreenToClient(colors, &topLeft);
    EXPECT_EQ(topLeft.x, w.place.x);
    EXPECT_EQ(topLeft.y, w.place.y);
    EXPECT_EQ(r.right - r.left, 30);
    EXPECT_EQ(r.bottom - r.top, 20);
    EXPECT_NE(GetWindowLongA(swatch, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  }
  closeWindow(colors, Close::Cancel);
  ASSERT_TRUE(waitForWindowGone(colors));
  EXPECT_TRUE(IsWindowEnabled(s.configuration));
  closeWindow(s.configuration, Close::Cancel);
  EXPECT_TRUE(waitForExit(s.saver));
}

TEST(ColorsEditorDialog, OnlyOkHandsTheNewStopBack) {
  struct Case {
    const char* name;
    Close editorClose;
    Close configurationClose;
    int stops;
  };
  const Case cases[] = {
      {"editor OK, dialog OK", Close::Ok, Close::Ok, 1},
      {"editor OK, dialog Cancel", Close::Ok, Close::Cancel, 1},
      {"editor Cancel", Close::Cancel, Close::Ok, 0},
      {"editor Escape", Close::Escape, Close::Ok, 0},
      {"editor close box", Close::CloseBox, Close::Ok, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearStore();
    Session s = openColorsEditor();
    ASSERT_NE(s.colors, nullptr);
    postClick(s.colors, 255, 55);  // in the preview, at position 0.5
    ASSERT_TRUE(confirmChooser(s));
    // The new stop is selected, so Remove is on.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(s.colors, IDC_REMOVE_COLOR)));
    closeWindow(s.colors, c.editorClose);
    ASSERT_TRUE(waitForWindowGone(s.colors));
    closeWindow(s.configuration, c.configurationClose);
    ASSERT_TRUE(waitForExit(s.saver));

    const Gradient g = storedGradient();
    ASSERT_EQ(g.stopCount, c.stops);
    if (c.stops == 1) {
      EXPECT_EQ(g.stops[0].position, 0.5f);
      EXPECT_EQ(g.stops[0].color, defaultPreviewColor(255));
    }
    EXPECT_EQ(g.startColor, 0x000000u);
    EXPECT_EQ(g.endColor, 0xFFFFFFu);
  }
}

TEST(ColorsEditorDialog, DoubleClickOnAMarkerRecolorsItsStop) {
  clearStore();
  Session s = openColorsEditor();
  ASSERT_NE(s.colors, nullptr);
  postClick(s.colors, 255, 55);
  ASSERT_TRUE(confirmChooser(s));
  // Marker columns 250..259, strip rows 85..94.
  PostMessageA(s.colors, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(254, 90));
  HWND chooser = waitForWindow(s.saver, "Color");
  ASSERT_NE(chooser, nullptr);
  typeChooserColor(chooser, 0xC0, 0x20, 0x30);
  clickControl(chooser, IDOK);
  ASSERT_TRUE(waitForWindowGone(chooser));
  closeWindow(s.colors, Close::Ok);
  ASSERT_TRUE(waitForWindowGone(s.colors));
  closeWindow(s.configuration, Close::Ok);
  ASSERT_TRUE(waitForExit(s.saver));
  const Gradient g = storedGradient();
  ASSERT_EQ(g.stopCount, 1);
  EXPECT_EQ(g.stops[0].color, 0xC02030u);
  EXPECT_EQ(g.stops[0].position, 0.5f);
}

TEST(ColorsEditorDialog, SinusoidalIsKeptAndShownAgain) {
  clearStore();
  Session s = openColorsEditor();
  ASSERT_NE(s.colors, nullptr);
  HWND list = GetDlgItem(s.colors, IDC_INTERPOLATION);
  EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(controlText(s.colors, IDC_INTERPOLATION), "linear");
  // What a pick in the list does: a new selection, then its notification.
  SendMessageA(list, CB_SETCURSEL, 1, 0);
  PostMessageA(s.colors, WM_COMMAND, MAKEWPARAM(IDC_INTERPOLATION, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  clickControl(s.colors, IDC_RESET);  // keeps the interpolation
  closeWindow(s.colors, Close::Ok);
  ASSERT_TRUE(waitForWindowGone(s.colors));
  closeWindow(s.configuration, Close::Ok);
  ASSERT_TRUE(waitForExit(s.saver));
  EXPECT_EQ(storedGradient().interpolation, Sinusoidal);

  Session again = openColorsEditor();
  ASSERT_NE(again.colors, nullptr);
  EXPECT_EQ(controlText(again.colors, IDC_INTERPOLATION), "sinusoidal");
  closeWindow(again.colors, Close::Cancel);
  ASSERT_TRUE(waitForWindowGone(again.colors));
  closeWindow(again.configuration, Close::Cancel);
  EXPECT_TRUE(waitForExit(again.saver));
}

TEST(ColorsEditorDialog, SwatchChoiceAndCustomColorsPersist) {
  clearStore();
  Session s = openColorsEditor();
  ASSERT_NE(s.colors, nullptr);
  HWND startSwatch = GetDlgItem(s.colors, IDC_START_SWATCH);
  ASSERT_NE(startSwatch, nullptr);
  char className[32] = {};
  GetClassNameA(startSwatch, className, sizeof className);
  EXPECT_STREQ(className, "ColorBox");
  postClick(startSwatch, 10, 10);
  HWND chooser = waitForWindow(s.saver, "Color");
  ASSERT_NE(chooser, nullptr);
  typeChooserColor(chooser, 0x12, 0x34, 0x56);
  clickControl(chooser, COLOR_ADD);  // into the first custom color
  clickControl(chooser, IDOK);
  ASSERT_TRUE(waitForWindowGone(chooser));
  closeWindow(s.colors, Close::Ok);
  ASSERT_TRUE(waitForWindowGone(s.colors));
  // The custom colors survive a Cancel of the configuration dialog.
  closeWindow(s.configuration, Close::Cancel);
  ASSERT_TRUE(waitForExit(s.saver));

  EXPECT_EQ(storedGradient().startColor, 0x123456u);
  std::vector<uint8_t> expected = readStoreValue("ccols");
  ASSERT_EQ(expected.size(), 64u);
  EXPECT_EQ(std::vector<uint8_t>(expected.begin(), expected.begin() + 4), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0}));
  for (size_t i = 4; i < 64; i += 4) {
    EXPECT_EQ(std::vector<uint8_t>(expected.begin() + i, expected.begin() + i + 4),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0}))
        << i / 4;
  }

  // The next start loads them and, through a chooser that is only confirmed,
  // keeps them.
  Session next = openColorsEditor();
  ASSERT_NE(next.colors, nullptr);
  postClick(next.colors, 100, 40);
  ASSERT_TRUE(confirmChooser(next));
  closeWindow(next.colors, Close::Cancel);
  ASSERT_TRUE(waitForWindowGone(next.colors));
  closeWindow(next.configuration, Close::Ok);
  ASSERT_TRUE(waitForExit(next.saver));
  EXPECT_EQ(readStoreValue("ccols"), expected);
  EXPECT_EQ(storedGradient().stopCount, 0);
}

}  // namespace
