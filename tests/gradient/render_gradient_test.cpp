// vorlith-render and gradients: a preset by name colors the frame exactly as
// its text file and its record do; --write-gradient and
// --write-gradient-record convert either way and keep every byte; a record
// the text cannot hold is refused with one line and no file; --list-gradients.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/snapshot_record.h"
#include "engine/model_info.h"
#include "gradient/gradient_file.h"
#include "gradient/gradient_presets.h"
#include "gradient/gradient_text.h"
#include "tests/core/gradient_test_support.h"
#include "tests/engine/tool_run.h"

namespace {

std::string recordFile(const Gradient& g) {
  std::string bytes(sizeof(Gradient), '\0');
  writeGradientRecord(g, reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

Gradient parsed(const std::string& text) {
  Gradient g = defaultGradient();
  std::string error;
  EXPECT_TRUE(parseGradientText(text, g, error)) << error;
  return g;
}

// What --palette prints for the gradient at the limit `it`.
std::string paletteOf(const Gradient& g, int16_t it) {
  std::vector<uint32_t> table = colorTable(g, it);
  std::string text;
  char line[16];
  for (uint32_t color : table) {
    std::snprintf(line, sizeof line, "0x%06X\n", color);
    text += line;
  }
  return text;
}

std::string presetFile(const std::string& name) {
  return std::string(VORLITH_SOURCE_DIR) + "/gradient/presets/" + name + ".gradient";
}

TEST(RenderGradientTest, ListsTheBuiltInNames) {
  const ToolRun run = runTool("--list-gradients");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::string expected;
  for (size_t i = 0; i < gradientPresetCount; ++i) expected += std::string(gradientPresets[i].name) + "\n";
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(runTool("--list-gradients=yes").exitCode, 2);
}

// Every preset three ways: by name, as the file the package installs, and as
// the record the tool writes of it; the palette and the picture are the same.
TEST(RenderGradientTest, APresetByNameIsItsTextFileAndItsRecord) {
  const std::string folder = freshFolder("presets");
  for (size_t i = 0; i < gradientPresetCount; ++i) {
    const std::string name = gradientPresets[i].name;
    SCOPED_TRACE(name);
    const std::string record = folder + name + ".record";
    const ToolRun written = runTool("--gradient " + name + " --write-gradient-record " + record);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(readFile(record), recordFile(parsed(readFile(presetFile(name)))));

    const std::string expected = paletteOf(parsed(gradientPresets[i].text), 255);
    std::vector<std::string> pictures;
    for (const std::string& gradient : {name, presetFile(name), record}) {
      const ToolRun palette = runTool("--it 255 --palette --gradient " + gradient);
      ASSERT_EQ(palette.exitCode, 0) << gradient << ": " << palette.err;
      EXPECT_EQ(palette.out, expected) << gradient;
      const ToolRun png = runTool("--size 40x30 --it 60 --c 0.05,0.1 --png - --gradient " + gradient);
      ASSERT_EQ(png.exitCode, 0) << gradient << ": " << png.err;
      pictures.push_back(png.out);
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_EQ(pictures[0], pictures[2]);
  }
}

// Records as the editor writes them, and one with 256 stops at positions
// that need all nine digits.
std::vector<Gradient> soundRecords() {
  Gradient full = makeGradient(0xABCDEF, 0x012345, Sinusoidal);
  full.stopCount = MaxGradientStops;
  for (int j = 0; j < MaxGradientStops; ++j) {
    full.stops[j] = GradientStop{static_cast<uint32_t>(j * 0x010101), static_cast<float>(j) / 257.0f};
  }
  return {defaultGradient(),
          makeGradient(0x102030, 0xF0E0D0, Sinusoidal, {{0xFF0000, 0.25f}, {0x00FF80, 0.75f}}),
          makeGradient(0x000000, 0xFFFFFF, Linear, {{0x808080, 0.402f}, {0x808080, 0.402f}, {0x0000FF, 1.0f}}),
          full};
}

TEST(RenderGradientTest, RecordToTextToRecordKeepsEveryByte) {
  const std::string folder = freshFolder("round-trip");
  for (const Gradient& g : soundRecords()) {
    SCOPED_TRACE(g.stopCount);
    writeFile(folder + "in.record", recordFile(g));
    const ToolRun toText = runTool("--gradient " + folder + "in.record --write-gradient " + folder + "out.txt");
    ASSERT_EQ(toText.exitCode, 0) << toText.err;
    EXPECT_EQ(toText.out + toText.err, "");
    std::string expectedText, why;
    ASSERT_TRUE(formatGradientText(g, expectedText, why)) << why;
    EXPECT_EQ(readFile(folder + "out.txt"), expectedText);

    const ToolRun toRecord =
        runTool("--gradient " + folder + "out.txt --write-gradient-record " + folder + "out.record");
    ASSERT_EQ(toRecord.exitCode, 0) << toRecord.err;
    EXPECT_EQ(readFile(folder + "out.record"), recordFile(g));

    // Both at once, the text to standard output.
    const ToolRun both = runTool("--gradient " + folder + "out.record --write-gradient - --write-gradient-record " +
                                 folder + "both.record");
    ASSERT_EQ(both.exitCode, 0) << both.err;
    EXPECT_EQ(both.out, expectedText);
    EXPECT_EQ(readFile(folder + "both.record"), recordFile(g));
  }
}

TEST(RenderGradientTest, TextAsWrittenByHandBecomesARecordAndCleanText) {
  const std::string folder = freshFolder("by-hand");
  const std::string text =
      "# my colors\r\n"
      "\r\n"
      "interpolation sinusoidal\r\n"
      "start #0A0B0C\r\n"
      "  0.2   #FF8000\r\n"
      "0.60 #00ff00\r\n"
      "end #ffffff\r\n";
  writeFile(folder + "mine", text);
  const ToolRun run = runTool("--gradient " + folder + "mine --write-gradient-record " + folder + "mine.record" +
                              " --write-gradient " + folder + "mine.txt");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Gradient expected = makeGradient(0x0A0B0C, 0xFFFFFF, Sinusoidal, {{0xFF8000, 0.2f}, {0x00FF00, 0.6f}});
  EXPECT_EQ(readFile(folder + "mine.record"), recordFile(expected));
  EXPECT_EQ(readFile(folder + "mine.txt"),
            "# Vorlith gradient: the colors at 0 and 1, then each stop's position and color\n"
            "start #0a0b0c\nend #ffffff\ninterpolation sinusoidal\n0.2 #ff8000\n0.6 #00ff00\n");
}

// Without --gradient: the snapshot's gradient, else the default.
TEST(RenderGradientTest, WritesTheGradientItWouldRenderWith) {
  const std::string folder = freshFolder("which");
  const Gradient g = soundRecords()[1];
  uint8_t shot[SnapshotMaxSize];
  const ViewWindow view{-1.5, 1.5, -1.125, 1.125, 0.0094f, 0.0094f};
  const SnapshotLayout layout = buildSnapshotRecord(shot, 0.1f, -0.17f, modelInfo(5), 64, view, g);
  writeFile(folder + "scr0.kwv", std::string(reinterpret_cast<const char*>(shot), layout.size));

  const ToolRun snapshot = runTool("--snapshot " + folder + "scr0.kwv --write-gradient-record -");
  ASSERT_EQ(snapshot.exitCode, 0) << snapshot.err;
  EXPECT_EQ(snapshot.out, recordFile(g));
  const ToolRun recolored = runTool("--snapshot " + folder + "scr0.kwv --gradient ice --write-gradient-record -");
  ASSERT_EQ(recolored.exitCode, 0) << recolored.err;
  EXPECT_EQ(recolored.out, recordFile(parsed(presetNamedBy("ice")->text)));
  const ToolRun none = runTool("--write-gradient-record -");
  ASSERT_EQ(none.exitCode, 0) << none.err;
  EXPECT_EQ(none.out, recordFile(defaultGradient()));
}

// Bytes the text cannot hold: refused, one line naming why, no file made; the
// record itself still renders and copies as it is.
TEST(RenderGradientTest, ARecordTheTextCannotHoldIsRefused) {
  struct Unsound {
    const char* what;
    void (*damage)(Gradient&);
    const char* why;
  };
  const Unsound cases[] = {
      {"byte 3 set", [](Gradient& g) { g.startColor |= 0x7F000000; }, "byte 3 of its start color is set"},
      {"interpolation 0x0101", [](Gradient& g) { g.interpolation = 0x0101; }, "its interpolation is 257"},
      {"300 stops", [](Gradient& g) { g.stopCount = 300; }, "it holds 300 stops (at most 256)"},
      {"a removed stop left behind", [](Gradient& g) { g.stopCount = 1; }, "stop 2 is unused"},
      {"out of order", [](Gradient& g) { std::swap(g.stops[0], g.stops[1]); }, "is below that of stop 1"},
  };
  for (const Unsound& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = freshFolder("unsound");
    Gradient g = soundRecords()[1];
    c.damage(g);
    writeFile(folder + "in.record", recordFile(g));
    const ToolRun run = runTool("--gradient " + folder + "in.record --write-gradient " + folder + "out.txt");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(isOneMessage(run.err));
    EXPECT_NE(run.err.find("cannot be written as text without changing it: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"in.record"});

    EXPECT_EQ(runTool("--palette --gradient " + folder + "in.record").exitCode, 0);
    const ToolRun copy = runTool("--gradient " + folder + "in.record --write-gradient-record -");
    ASSERT_EQ(copy.exitCode, 0) << copy.err;
    EXPECT_EQ(copy.out, recordFile(g));
  }
}

TEST(RenderGradientTest, BadGradientRunsExitWithTwoAndLeaveNoFile) {
  const std::string folder = freshFolder("bad");
  writeFile(folder + "typo.txt", "start #000000\nend #ffffff\n0.5 red\n");
  const struct {
    std::string args;
    std::string message;
  } cases[] = {
      {"--write-gradient @out.txt --png @out.png", "--write-gradient writes no frames"},
      {"--write-gradient-record @out.rec --palette", "--write-gradient-record writes no frames"},
      {"--write-gradient - --write-gradient-record -", "only one of --write-gradient - and"},
      {"--write-gradient=", "bad value for --write-gradient"},
      {"--write-gradient", "--write-gradient needs a value"},
      {"--gradient embers --write-gradient @out.txt",
       "no gradient preset or file named embers (presets: " + presetNames() + ")"},
      {"--gradient @typo.txt --write-gradient @out.txt", "typo.txt: line 3: bad color 'red' (expected #rrggbb)"},
      {"--gradient @typo.txt --palette", "typo.txt: line 3: bad color 'red'"},
      {"--gradient ember --write-gradient @missing/out.txt", "cannot write"},
      {"--gradient ember --write-gradient-record @out.rec --write-gradient @missing/out.txt", "cannot write"},
  };
  for (const auto& c : cases) {
    std::string args = c.args;
    for (size_t at = args.find('@'); at != std::string::npos; at = args.find('@', at)) args.replace(at, 1, folder);
    SCOPED_TRACE(args);
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(isOneMessage(run.err));
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"typo.txt"});
  }
}

}  // namespace
