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

TEST(ConfigurationDialog, ResolutionListHoldsTheEightSizes) {
  clearStore();
  OpenDialog open = openConfiguration();
  ASSERT_NE(open.dialog, nullptr);
  const char* sizes[] = {"320x200", "320x240", "400x300", "512x384", "640x400", "640x480", "800x600", "1024x768"};
  EXPECT_EQ(SendDlgItemMessageA(open.dialog, IDC_RESOLUTION, CB_GETCOUNT, 0, 0), 8);
  // CB_GETLBTEXT does not cross processes: select each row and read the shown text.
  for (int row = 0; row < 8; ++row) {
    SendDlgItemMessageA(open.dialog, IDC_RESOLUTION, CB_SETCURSEL, row, 0);
    EXPECT_EQ(controlText(open.dialog, IDC_RESOLUTION), sizes[row]);
  }
  closeDialog(open.dialog, Close::CancelButton);
  EXPECT_TRUE(waitForExit(open.saver));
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
