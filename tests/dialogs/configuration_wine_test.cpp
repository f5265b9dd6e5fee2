// The configuration dialog of a running "vorlith.scr /c", driven through its
// window messages; the result is read from the store after the process ends.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include "resources/resource_ids.h"
#include "tests/dialogs/saver_process.h"

namespace {

constexpr char Title[] = "Vorlith configuration";

const std::vector<uint8_t> WhiteCustomColors = [] {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 16; ++i) bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0x00});
  return bytes;
}();

struct OpenDialog {
  SaverProcess saver;
  HWND dialog = nullptr;
};

OpenDialog openConfiguration() {
  OpenDialog open;
  open.saver = startSaver("/c");
  open.dialog = waitForWindow(open.saver, Title);
  return open;
}

enum class Close { OkButton, EnterKey, CancelButton, EscapeKey, CloseBox };

void closeDialog(HWND dialog, Close how) {
  switch (how) {
    case Close::OkButton: clickControl(dialog, IDOK); break;
    case Close::CancelButton: clickControl(dialog, IDCANCEL); break;
    case Close::EnterKey:
      PostMessageA(dialog, WM_KEYDOWN, VK_RETURN, 0);
      break;
    case Close::EscapeKey:
      PostMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
      break;
    case Close::CloseBox: PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); break;
  }
}

struct Shown {
  std::string resolution;
  LRESULT resolutionRow;
  bool triple;
  std::string speedRe, speedIm, amplitudeRe, amplitudeIm, iterations;
  int checkedModel;
  LRESULT zoom;
};

Shown readDialog(HWND dialog) {
  Shown s;
  s.resolution = controlText(dialog, IDC_RESOLUTION);
  s.resolutionRow = SendDlgItemMessageA(dialog, IDC_RESOLUTION, CB_GETCURSEL, 0, 0);
  s.triple = isChecked(dialog, IDC_TRIPLE_BUFFER);
  s.speedRe = controlText(dialog, IDC_SPEED_RE);
  s.speedIm = controlText(dialog, IDC_SPEED_IM);
  s.amplitudeRe = controlText(dialog, IDC_AMPLITUDE_RE);
  s.amplitudeIm = controlText(dialog, IDC_AMPLITUDE_IM);
  s.iterations = controlText(dialog, IDC_ITERATIONS);
  s.checkedModel = -1;
  for (int m = 0; m < 8; ++m) {
    if (isChecked(dialog, IDC_MODEL_FIRST + m)) s.checkedModel = s.checkedModel == -1 ? m : 99;
  }
  s.zoom = SendDlgItemMessageA(dialog, IDC_ZOOM, TBM_GETPOS, 0, 0);
  return s;
}

TEST(ConfigurationDialog, OpensWithTheLoadedValues) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::vector<uint8_t>>> stored;
    Shown expected;
  };
  const Case cases[] = {
      {"empty store", {}, {"320x240", 1, false, "50", "70", "20", "20", "32", 3, 40}},
      {"stored values",
       {{"res", {7}}, {"it", {200}}, {"s_re", {0xE7, 0x03}}, {"s_im", {0, 0}}, {"a_re", {100, 0}},
        {"a_im", {5, 0}}, {"model", {7, 0}}, {"trip", {2}}, {"zoom", {100}}},
       {"1024x768", 7, true, "999", "0", "100", "5", "200", 7, 100}},
      {"load corrections", {{"res", {9}}, {"model", {0, 1}}, {"it", {99, 0, 0, 0}}},
       {"320x240", 1, false, "50", "70", "20", "20", "32", 0, 40}},
      {"desktop", {{"res", {8}}}, {"desktop", 8, false, "50", "70", "20", "20", "32", 3, 40}},
      {"past the desktop", {{"res", {255}}}, {"320x240", 1, false, "50", "70", "20", "20", "32", 3, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearStore();
    for (const auto& [name, bytes] : c.stored) writeStoreValue(name, bytes);
    OpenDialog open = openConfiguration();
    ASSERT_NE(open.dialog, nullptr);
    const Shown s = readDialog(open.dialog);
    const Shown& e = c.expected;
    EXPECT_EQ(s.resolution, e.resolution);
    EXPECT_EQ(s.resolutionRow, e.resolutionRow);
    EXPECT_EQ(s.triple, e.triple);
    EXPECT_EQ(s.speedRe, e.speedRe);
    EXPECT_EQ(s.speedIm, e.speedIm);
    EXPECT_EQ(s.amplitudeRe, e.amplitudeRe);
    EXPECT_EQ(s.amplitudeIm, e.amplitudeIm);
    EXPECT_EQ(s.iterations, e.iterations);
    EXPECT_EQ(s.checkedModel, e.checkedModel);
    EXPECT_EQ(s.zoom, e.zoom);
    closeDialog(open.dialog, Close::CancelButton);
    EXPECT_TRUE(waitForExit(open.saver));
  }
}

TEST(ConfigurationDialog, ResolutionListHoldsTheEightSizesThenTheDesktop) {
  clearStore();
  OpenDialog open = openConfiguration();
  ASSERT_NE(open.dialog, nullptr);
  const char* rows[] = {"320x200", "320x240", "400x300", "512x384", "640x400",
                        "640x480", "800x600", "1024x768", "desktop"};
  EXPECT_EQ(SendDlgItemMessageA(open.dialog, IDC_RESOLUTION, CB_GETCOUNT, 0, 0), 9);
  // CB_GETLBTEXT does not cross processes: select each row and read the shown text.
  for (int row = 0; row < 9; ++row) {
    SendDlgItemMessageA(open.dialog, IDC_RESOLUTION, CB_SETCURSEL, row, 0);
    EXPECT_EQ(controlText(open.dialog, IDC_RESOLUTION), rows[row]);
  }
  closeDialog(open.dialog, Close::CancelButton);
  EXPECT_TRUE(waitForExit(open.saver));
}

TEST(ConfigurationDialog, DesktopIsStoredAsEightAndOpensSelected) {
  clearStore();
  {
    OpenDialog open = openConfiguration();
    ASSERT_NE(open.dialog, nullptr);
    SendDlgItemMessageA(open.dialog, IDC_RESOLUTION, CB_SETCURSEL, 8, 0);
    closeDialog(open.dialog, Close::OkButton);
    ASSERT_TRUE(waitForExit(open.saver));
  }
  EXPECT_EQ(readStoreValue("res"), std::vector<uint8_t>{8});
  // Opened again, it shows the desktop; Cancel writes the loaded 8 back.
  OpenDialog again = openConfiguration();
  ASSERT_NE(again.dialog, nullptr);
  EXPECT_EQ(SendDlgItemMessageA(again.dialog, IDC_RESOLUTION, CB_GETCURSEL, 0, 0), 8);
  EXPECT_EQ(controlText(again.dialog, IDC_RESOLUTION), "desktop");
  closeDialog(again.dialog, Close::CancelButton);
  ASSERT_TRUE(waitForExit(again.saver));
  EXPECT_EQ(readStoreValue("res"), std::vector<uint8_t>{8});
}

TEST(ConfigurationDialog, OkReadsAndBoundsTheFields) {
  struct Case {
    int field;
    const char* text;
    const char* value;
    uint32_t stored;
    Close how;
  };
  const Case cases[] = {
      {IDC_ITERATIONS, "999", "it", 255, Close::OkButton},
      {IDC_ITERATIONS, "3", "it", 5, Close::OkButton},
      {IDC_ITERATIONS, "4", "it", 5, Close::OkButton},
      {IDC_ITERATIONS, "", "it", 5, Close::OkButton},
      {IDC_ITERATIONS, "0", "it", 5, Close::OkButton},
      {IDC_ITERATIONS, "255", "it", 255, Close::OkButton},
      {IDC_ITERATIONS, "999", "it", 255, Close::EnterKey},
      {IDC_SPEED_RE, "999", "s_re", 999, Close::OkButton},
      {IDC_SPEED_IM, "abc", "s_im", 0, Close::OkButton},
      {IDC_SPEED_IM, "12", "s_im", 12, Close::OkButton},
      {IDC_SPEED_IM, "-7", "s_im", 0, Close::OkButton},
      {IDC_AMPLITUDE_IM, "x1", "a_im", 0, Close::OkButton},
      {IDC_AMPLITUDE_RE, "", "a_re", 0, Close::OkButton},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " = '" + c.text + "'" + (c.how == Close::EnterKey ? " by Enter" : ""));
    clearStore();
    OpenDialog open = openConfiguration();
    ASSERT_NE(open.dialog, nullptr);
    setControlText(open.dialog, c.field, c.text);
    closeDialog(open.dialog, c.how);
    ASSERT_TRUE(waitForExit(open.saver));
    EXPECT_EQ(readStoreNumber(c.value), c.stored);
    // The other fields are written back as they were loaded.
    EXPECT_EQ(readStoreNumber("zoom"), 40u);
    EXPECT_EQ(readStoreValue("trip"), std::vector<uint8_t>{0});
  }
}

TEST(ConfigurationDialog, OkTakesListRadiosCheckBoxAndSlider) {
  clearStore();
  writeStoreValue("trip", {1});
  OpenDialog open = openConfiguration();
  ASSERT_NE(open.dialog, nullptr);
  HWND dialog = open.dialog;
  SendDlgItemMessageA(dialog, IDC_RESOLUTION, CB_SETCURSEL, 5, 0);
  SendDlgItemMessageA(dialog, IDC_MODEL_FIRST + 6, BM_CLICK, 0, 0);
  SendDlgItemMessageA(dialog, IDC_TRIPLE_BUFFER, BM_CLICK, 0, 0);
  SendDlgItemMessageA(dialog, IDC_ZOOM, TBM_SETPOS, TRUE, 73);
  // Checking one model unchecks the one checked before.
  EXPECT_FALSE(isChecked(dialog, IDC_MODEL_FIRST + 3));
  EXPECT_TRUE(isChecked(dialog, IDC_MODEL_FIRST + 6));
  closeDialog(dialog, Close::OkButton);
  ASSERT_TRUE(waitForExit(open.saver));
  EXPECT_EQ(readStoreValue("res"), std::vector<uint8_t>{5});
  EXPECT_EQ(readStoreValue("model"), (std::vector<uint8_t>{6, 0}));
  EXPECT_EQ(readStoreValue("trip"), std::vector<uint8_t>{0});
  EXPECT_EQ(readStoreValue("zoom"), std::vector<uint8_t>{73});
  EXPECT_EQ(readStoreValue("it"), std::vector<uint8_t>{32});
}

TEST(ConfigurationDialog, TabOrderFieldsAndSpinners) {
  clearStore();
  OpenDialog open = openConfiguration();
  ASSERT_NE(open.dialog, nullptr);
  HWND dialog = open.dialog;

  const int tabOrder[] = {IDC_RESOLUTION, IDC_TRIPLE_BUFFER, IDC_COLORS,    IDC_SPEED_RE,
                          IDC_SPEED_IM,   IDC_AMPLITUDE_RE,  IDC_AMPLITUDE_IM, IDC_ITERATIONS,
                          IDC_ZOOM,       IDOK,              IDCANCEL};
  // The tab stops in window order: the template's, then the checked model,
  // which the platform's radio buttons make a tab stop.
  std::vector<int> tabStops;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetWindowLongA(child, GWL_STYLE) & WS_TABSTOP) tabStops.push_back(GetDlgCtrlID(child));
  }
  std::vector<int> expected(std::begin(tabOrder), std::end(tabOrder));
  expected.push_back(IDC_MODEL_FIRST + 3);
  EXPECT_EQ(tabStops, expected);

  // The eight models are one group of their own: arrow keys move among them only.
  HWND firstModel = GetDlgItem(dialog, IDC_MODEL_FIRST);
  HWND model = firstModel;
  for (int m = 0; m < 8; ++m) {
    ASSERT_EQ(GetDlgCtrlID(model), IDC_MODEL_FIRST + m);
    EXPECT_EQ(GetWindowLongA(model, GWL_STYLE) & 0x0F, BS_AUTORADIOBUTTON);
    model = GetNextDlgGroupItem(dialog, model, FALSE);
  }
  EXPECT_EQ(model, firstModel);

  struct Field {
    int edit, spinner;
    bool digitsOnly;
    LRESULT limit;
    int lower, upper;
  };
  // The amplitude spinners keep the control's default range, 100 down to 0.
  const Field fields[] = {
      {IDC_SPEED_RE, IDC_SPEED_RE_SPIN, true, 3, 0, 999},
      {IDC_SPEED_IM, IDC_SPEED_IM_SPIN, false, 3, 0, 999},
      {IDC_AMPLITUDE_RE, IDC_AMPLITUDE_RE_SPIN, true, 2, 100, 0},
      {IDC_AMPLITUDE_IM, IDC_AMPLITUDE_IM_SPIN, false, 2, 100, 0},
      {IDC_ITERATIONS, IDC_ITERATIONS_SPIN, true, 3, 0, 255},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.edit);
    HWND edit = GetDlgItem(dialog, f.edit);
    HWND spinner = GetDlgItem(dialog, f.spinner);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(spinner, UDM_GETBUDDY, 0, 0)), edit);
    const LRESULT range = SendMessageA(spinner, UDM_GETRANGE, 0, 0);
    EXPECT_EQ(HIWORD(range), f.lower);
    EXPECT_EQ(LOWORD(range), f.upper);
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), f.limit);
    EXPECT_EQ((GetWindowLongA(edit, GWL_STYLE) & ES_NUMBER) != 0, f.digitsOnly);
    // Against the right edge of its field, over at most the field's border.
    RECT e, u;
    GetWindowRect(edit, &e);
    GetWindowRect(spinner, &u);
    EXPECT_GE(u.left, e.right - 2);
    EXPECT_LE(u.left, e.right);
    EXPECT_EQ(u.top, e.top);
  }
  closeDialog(dialog, Close::CancelButton);
  EXPECT_TRUE(waitForExit(open.saver));
}

TEST(ConfigurationDialog, ArrowKeysStepTowardsTheEndsOfTheRange) {
  struct Case {
    int field;
    const char* start;
    WPARAM key;
    int presses;
    const char* shown;
    const char* value;
    uint32_t stored;
  };
  const Case cases[] = {
      {IDC_SPEED_RE, "50", VK_UP, 2, "52", "s_re", 52},
      {IDC_SPEED_RE, "998", VK_UP, 3, "999", "s_re", 999},
      {IDC_AMPLITUDE_RE, "20", VK_UP, 1, "19", "a_re", 19},
      {IDC_AMPLITUDE_IM, "99", VK_DOWN, 2, "100", "a_im", 100},
      {IDC_ITERATIONS, "1", VK_DOWN, 2, "0", "it", 5},  // OK still bounds it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " from " + c.start);
    clearStore();
    OpenDialog open = openConfiguration();
    ASSERT_NE(open.dialog, nullptr);
    setControlText(open.dialog, c.field, c.start);
    HWND edit = GetDlgItem(open.dialog, c.field);
    for (int i = 0; i < c.presses; ++i) {
      PostMessageA(edit, WM_KEYDOWN, c.key, 1);
      PostMessageA(edit, WM_KEYUP, c.key, 0xC0000001);
    }
    EXPECT_EQ(waitForControlText(open.dialog, c.field, c.shown), c.shown);
    closeDialog(open.dialog, Close::OkButton);
    ASSERT_TRUE(waitForExit(open.saver));
    EXPECT_EQ(readStoreNumber(c.value), c.stored);
  }
}

TEST(ConfigurationDialog, CancelWritesTheLoadedValuesBack) {
  const Close ways[] = {Close::CancelButton, Close::EscapeKey, Close::CloseBox};
  for (Close how : ways) {
    SCOPED_TRACE(static_cast<int>(how));
    clearStore();
    writeStoreValue("res", {9});
    writeStoreValue("model", {0, 1});
    writeStoreValue("it", {99, 0, 0, 0});  // too long: ignored
    writeStoreValue("zoom", {77});
    writeStoreValue("s_re", {16});         // short: read as 16
    OpenDialog open = openConfiguration();
    ASSERT_NE(open.dialog, nullptr);
    setControlText(open.dialog, IDC_ITERATIONS, "100");
    setControlText(open.dialog, IDC_SPEED_RE, "1");
    SendDlgItemMessageA(open.dialog, IDC_MODEL_FIRST + 5, BM_CLICK, 0, 0);
    SendDlgItemMessageA(open.dialog, IDC_ZOOM, TBM_SETPOS, TRUE, 3);
    closeDialog(open.dialog, how);
    ASSERT_TRUE(waitForExit(open.saver));
    EXPECT_EQ(readStoreValue("res"), std::vector<uint8_t>{1});
    EXPECT_EQ(readStoreValue("model"), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(readStoreValue("it"), std::vector<uint8_t>{32});
    EXPECT_EQ(readStoreValue("s_re"), (std::vector<uint8_t>{16, 0}));
    EXPECT_EQ(readStoreValue("zoom"), std::vector<uint8_t>{77});
    EXPECT_EQ(readStoreValue("ccols"), WhiteCustomColors);
    EXPECT_EQ(readStoreValue("cols1").size(), 2060u);
  }
}

}  // namespace
