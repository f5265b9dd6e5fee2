// F12 in vorlith's own window: the frame's parameter snapshot (the Windows
// saver's bytes) and its picture (an 8-bit palette PNG, row 0 at the top) in
// the pictures folder's Vorlith folder, named scrN for the first N for which
// neither file exists, never overwriting one; the path printed on stdout.
// GoogleTest before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>
#include <X11/keysym.h>
#include <png.h>
#include <signal.h>

#include <filesystem>

#include "engine/model_info.h"
#include "engine/view.h"
#include "core/engine_params.h"
#include "core/saver_settings.h"
#include "core/snapshot_reader.h"
#include "core/snapshot_record.h"
#include "tests/support/png_files.h"
#include "tests/x11/hack_process.h"
#include "tests/x11/reference_frames.h"
#include "tests/x11/test_windows.h"

namespace {

constexpr uint32_t Width = 407, Height = 301;
constexpr uint32_t Model = 5, Iterations = 40, Zoom = 30;

// The snapshot bytes the saver writes for c = 0 at this size.
std::string expectedSnapshot() {
  SaverSettings settings;
  settings.model = Model;
  settings.it = Iterations;
  settings.zoom = Zoom;
  const EngineState e = setupView(engineParamsFrom(settings, ViewShape::Fit), Width, Height);
  uint8_t bytes[SnapshotMaxSize];
  const SnapshotLayout layout =
      buildSnapshotRecord(bytes, 0.0f, 0.0f, modelInfo(Model), Iterations, e.view, settings.cols1);
  return std::string(reinterpret_cast<const char*>(bytes), layout.size);
}

// Both files of one F12 hold the shown frame.
void checkSavedFiles(const std::string& folder, int n, const ReferenceFrame& frame) {
  const std::string base = folder + "/scr" + std::to_string(n);
  const std::string snapshot = readFile(base + ".kwv");
  EXPECT_EQ(snapshot, expectedSnapshot()) << base << ".kwv";
  SnapshotContents contents;
  std::string why;
  EXPECT_TRUE(readSnapshotRecord(reinterpret_cast<const uint8_t*>(snapshot.data()), snapshot.size(), contents, why))
      << why;

  const DecodedPng png = decodePng(base + ".png");
  ASSERT_EQ(png.width, Width) << base << ".png";
  EXPECT_EQ(png.width, Width);
  EXPECT_EQ(png.height, Height);
  EXPECT_EQ(png.bitDepth, 8);
  EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(png.palette.size(), 256u);
  for (int k = 0; k < 256; ++k) EXPECT_EQ(png.palette[k], frame.palette[k]) << "palette entry " << k;
  for (uint32_t y = 0; y < Height; ++y) {
    for (uint32_t x = 0; x < Width; ++x) {
      ASSERT_EQ(static_cast<uint8_t>(png.rows[y][x]), frame.indices[static_cast<size_t>(y) * frame.pitch + x])
          << "pixel (" << x << ", " << y << ") of " << base << ".png";
    }
  }
  // The snapshot gives the frame back through vorlith-render.
  const std::string raw = freshFolder("again") + "frame.raw";
  std::string out;
  ASSERT_EQ(runRenderTool("--quiet --snapshot " + base + ".kwv --size " + std::to_string(Width) + "x" +
                              std::to_string(Height) + " --raw " + raw,
                          out),
            0);
  EXPECT_EQ(readFile(raw), std::string(frame.indices.begin(), frame.indices.end()));
}

enum class FolderSource { Environment, UserDirsFile, Default };

struct SnapshotCase {
  const char* name;
  FolderSource source;
  bool takenNames;  // scr0.kwv and scr2.png are there before
  int first, second;  // the N of the two F12s
};

// Failures name the case, not its bytes.
void PrintTo(const SnapshotCase& c, std::ostream* out) { *out << c.name; }

class SnapshotTest : public testing::TestWithParam<SnapshotCase> {};

TEST_P(SnapshotTest, F12SavesTheShownFrame) {
  const SnapshotCase& c = GetParam();
  const std::string home = freshFolder("home") + "me";
  std::filesystem::create_directories(home + "/.config");
  EnvironmentChanges environment = {{"HOME", home}, {"XDG_CONFIG_HOME", home + "/.config"}};
  std::string folder;
  switch (c.source) {
    case FolderSource::Environment:
      // Neither it nor its Vorlith folder exists yet.
      environment.push_back({"XDG_PICTURES_DIR", home + "/Shots/Of/Mine"});
      folder = home + "/Shots/Of/Mine/Vorlith";
      break;
    case FolderSource::UserDirsFile:
      writeFile(home + "/.config/user-dirs.dirs",
                "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
      folder = home + "/Bilder/Vorlith";
      break;
    case FolderSource::Default: folder = home + "/Pictures/Vorlith"; break;
  }
  const std::string taken = "not a snapshot";
  if (c.takenNames) {
    std::filesystem::create_directories(folder);
    writeFile(folder + "/scr0.kwv", taken);
    writeFile(folder + "/scr2.png", taken);
  }

  HackProcess run = startHack({"--model", "5", "--iterations", "40", "--zoom", "30", "--re-speed", "0", "--im-speed",
                               "0", "--re-amplitude", "0", "--im-amplitude", "0"},
                              environment);
  const Window window = findWindowNamed("Vorlith");
  ASSERT_NE(window, 0u) << hackStderr(run);
  resizeTestWindow(window, Width, Height);
  ReferenceFrame frame;
  std::string error;
  ASSERT_TRUE(renderReference("--model 5 --it 40 --zoom 30", Width, Height, frame, error)) << error;
  ASSERT_TRUE(eventuallyShows(window, frame)) << hackStderr(run);

  std::string expectedOut;
  for (int n : {c.first, c.second}) {
    sendKey(window, XK_F12);
    const std::string base = folder + "/scr" + std::to_string(n);
    expectedOut += "saved " + base + ".kwv and " + base + ".png\n";
    EXPECT_TRUE(eventually([&] { return hackStdout(run) == expectedOut; })) << "stdout: " << hackStdout(run)
                                                                             << "stderr: " << hackStderr(run);
    checkSavedFiles(folder, n, frame);
  }
  ASSERT_TRUE(endHackWith(run, SIGTERM));
  EXPECT_EQ(run.exitCode, 128 + SIGTERM);
  EXPECT_EQ(hackStderr(run), "");

  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected;
  for (int n : {c.first, c.second}) {
    expected.push_back("scr" + std::to_string(n) + ".kwv");
    expected.push_back("scr" + std::to_string(n) + ".png");
  }
  if (c.takenNames) {
    expected.push_back("scr0.kwv");
    expected.push_back("scr2.png");
    EXPECT_EQ(readFile(folder + "/scr0.kwv"), taken);
    EXPECT_EQ(readFile(folder + "/scr2.png"), taken);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

const SnapshotCase snapshotCases[] = {
    {"pictures_dir_from_the_environment", FolderSource::Environment, false, 0, 1},
    {"taken_names_are_skipped", FolderSource::Environment, true, 1, 3},
    {"pictures_dir_from_user_dirs", FolderSource::UserDirsFile, false, 0, 1},
    {"default_pictures_folder", FolderSource::Default, false, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Folders, SnapshotTest, testing::ValuesIn(snapshotCases),
                         [](const testing::TestParamInfo<SnapshotCase>& info) { return std::string(info.param.name); });

}  // namespace
