// vorlith-render's command line: every setting of the savers' path can be
// given and draws what the engine draws with it; a repeated output option and
// two outputs of one file are refused in one line; --c takes decimal numbers
// alone; a failure is said once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/saver_settings.h"
#include "engine/renderer.h"
#include "engine/view.h"
#include "tests/engine/tool_run.h"
#include "tests/support/settings_engine.h"

namespace {

// One command line together with the path settings and seed it should amount to. The numbers are
// typed by hand beside args, so a case that leaves an option out has to repeat the tool's default
// for it: 50, 70, 20, 20 and seed 0.
struct PathCase {
  std::string args;
  uint32_t speedRe, speedIm, amplitudeRe, amplitudeIm;
  uint32_t seed;
};

// Frames 0 .. frames-1 at 60 a second, drawn here with the engine on the path of those settings.
std::string expectedFrames(const PathCase& c, uint32_t width, uint32_t height, uint32_t frames) {
  // setUpFromSettings takes no settings argument and reads this shared global, so the case's
  // values must be in place before the call. Starting from a fresh SaverSettings keeps every other
  // setting at its default.
  settings = SaverSettings{};
  settings.s_re = c.speedRe;
  settings.s_im = c.speedIm;
  settings.a_re = c.amplitudeRe;
  settings.a_im = c.amplitudeIm;
  const EngineState e = setUpFromSettings(width, height, ViewShape::Fit, KernelPath::Auto);
  // Back to the defaults once the engine state is built, so that no later test in this process
  // inherits the case's speeds and amplitudes.
  settings = SaverSettings{};
  // Seeding changes the path, and e is const, so a copy is seeded and sampled. renderFrame sees
  // the path only through the p.re and p.im passed to it.
  ParameterPath path = e.path;
  seedParameterPath(path, c.seed);
  // Rows are rounded up to a multiple of four bytes: a width of 40 stays 40, 41 would become 44.
  const uint32_t pitch = (width + 3) / 4 * 4;
  std::string all;
  for (uint32_t f = 0; f < frames; ++f) {
    std::string pixels(static_cast<size_t>(pitch) * height, '\0');
    // Whole milliseconds, multiplied before dividing: frames 0 to 3 fall at 0, 16, 33 and 50.
    // Taking 1000 / 60 first would give 0, 16, 32 and 48, and so other parameters.
    const JuliaParameter p = parameterAt(path, f * 1000 / 60);
    renderFrame(e, reinterpret_cast<uint8_t*>(pixels.data()), pitch, p.re, p.im);
    all += pixels;
  }
  return all;
}

TEST(RenderOptionsTest, ThePathsSettingsDrawTheSaversPath) {
  // The defaults, then each axis at its largest speed and amplitude with the other at 0, then the
  // = form with the remaining options left out.
  const PathCase cases[] = {
      {"", 50, 70, 20, 20, 0},
      {"--re-speed 999 --im-speed 0 --re-amplitude 100 --im-amplitude 0", 999, 0, 100, 0, 0},
      {"--re-speed 0 --im-speed 999 --re-amplitude 0 --im-amplitude 100 --seed 7777", 0, 999, 0, 100, 7777},
      {"--re-speed=123 --im-amplitude=55", 123, 70, 20, 55, 0},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string raw = tempPath("path.raw");
    const ToolRun run = runTool("--size 40x30 --frames 4 " + c.args + " --raw " + raw);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(sameBytes(expectedFrames(c, 40, 30, 4), readFile(raw), 40));
  }
  // Another amplitude draws other frames.
  const std::string a = tempPath("a.raw"), b = tempPath("b.raw");
  ASSERT_EQ(runTool("--size 40x30 --frames 4 --raw " + a).exitCode, 0);
  ASSERT_EQ(runTool("--size 40x30 --frames 4 --re-amplitude 90 --raw " + b).exitCode, 0);
  EXPECT_NE(readFile(a), readFile(b));
}

// The run without a limit is the control: if both spellings were accepted but ignored, the first
// two files would still match, and only the last comparison would fail.
TEST(RenderOptionsTest, IterationsAndItAreOneOption) {
  const std::string a = tempPath("it.raw"), b = tempPath("iterations.raw"), c = tempPath("default.raw");
  ASSERT_EQ(runTool("--size 40x30 --it 200 --raw " + a).exitCode, 0);
  ASSERT_EQ(runTool("--size 40x30 --iterations 200 --raw " + b).exitCode, 0);
  ASSERT_EQ(runTool("--size 40x30 --raw " + c).exitCode, 0);
  EXPECT_EQ(readFile(a), readFile(b));
  EXPECT_NE(readFile(a), readFile(c));
}

// Refused on the command line: exit 2, one line, naming what is wrong, and no file made.
TEST(RenderOptionsTest, RefusedInOneLine) {
  struct Refusal {
    std::string args;  // "@" is the case's folder
    const char* says;
  };
  // The --palette cases ask for an output that needs no file, so the bad value is the only thing
  // left to refuse. The quotes in ' 1,0' keep the leading space inside the value.
  const Refusal cases[] = {
      {"--png @a.png --png @two.png", "--png is given twice"},
      {"--png @a.png --png ./a.png", "--png is given twice"},
      {"--raw @a.raw --rgb @b.rgb --raw @a.raw", "--raw is given twice"},
      {"--gif @a.gif --gif=@b.gif", "--gif is given twice"},
      {"--video @a.mp4 --video @b.mp4", "--video is given twice"},
      {"--write-gradient @g --write-gradient @h", "--write-gradient is given twice"},
      {"--write-gradient-record @g --write-gradient-record @g", "--write-gradient-record is given twice"},
      {"--palette --c 0x1p3,0", "bad value for --c"},
      {"--palette --c 1,0x10", "bad value for --c"},
      {"--palette --c inf,0", "bad value for --c"},
      {"--palette --c 1e,0", "bad value for --c"},
      {"--palette --c .,0", "bad value for --c"},
      {"--palette --c ' 1,0'", "bad value for --c"},
      {"--palette --c 1,2,3", "bad value for --c"},
      {"--palette --re-speed 1000", "bad value for --re-speed: '1000' (expected 0..999)"},
      {"--palette --im-speed -1", "bad value for --im-speed"},
      {"--palette --re-amplitude 101", "bad value for --re-amplitude: '101' (expected 0..100)"},
      {"--palette --im-amplitude x", "bad value for --im-amplitude"},
      {"--palette --iterations 256", "bad value for --iterations"},
      {"--palette --re-speed", "--re-speed needs a value"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string folder = freshFolder("refused-options");
    std::string args = c.args;
    // The search resumes at the start of the inserted text, so the folder's path must hold no '@'
    // or the loop would not end. The path ends in a separator: @a.png becomes the folder followed
    // by a.png.
    for (size_t at = args.find('@'); at != std::string::npos; at = args.find('@', at)) args.replace(at, 1, folder);
    // The size goes first because the last case has to end the command line with an option that
    // lacks its value.
    const ToolRun run = runTool("--size 8x8 " + args, folder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(isOneMessage(run.err));
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{});
  }
}

TEST(RenderOptionsTest, DecimalNumbersForC) {
  // The accepted side of the refusals above: a sign, a bare leading or trailing point, and an
  // exponent in either case. The first value begins with a dash and must still be taken as the
  // value of --c, not as an option.
  const char* accepted[] = {"-0.75,0.1", "+1.5e-1,2", ".5,-3.", "1E2,0", "0,0"};
  for (const char* c : accepted) {
    SCOPED_TRACE(c);
    const ToolRun run = runTool(std::string("--palette --c ") + c);
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }
}

// The two gradient outputs on one file, however it is named, are refused
// like every other pair; an earlier file keeps its bytes.
TEST(RenderOptionsTest, TheGradientOutputsCannotShareAFile) {
  // text goes to --write-gradient and record to --write-gradient-record. The two link cases need
  // earlier set, since a hard link can only be made to a file that exists.
  struct Pair {
    const char* what;
    std::string text, record;  // "@" is the case's folder
    bool earlier;              // g exists first
  };
  const Pair pairs[] = {
      {"one name", "g", "./g", false},
      {"one name, an earlier file", "g", "./g", true},
      {"a hard link", "g", "h", true},
      {"a symlink", "g", "s", true},
      {"standard output and its file", "-", "@stdout", false},
      {"its file and standard output", "@stdout", "-", false},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.what);
    const std::string folder = freshFolder("gradient-pair");
    if (p.earlier) writeFile(folder + "g", "an earlier file");
    // what is both the trace label and the switch for making the links, so rewording a label here
    // or in the table alone would leave its link unmade. The std::string makes this a comparison
    // of text, not of pointers.
    if (std::string(p.what) == "a hard link") std::filesystem::create_hard_link(folder + "g", folder + "h");
    // A relative target is resolved from the link's own folder, so s leads to the g beside it.
    if (std::string(p.what) == "a symlink") std::filesystem::create_symlink("g", folder + "s");
    // @stdout stands for the file that receives the tool's standard output, which makes it the
    // same file as "-". Other names pass through and are resolved in the case's folder.
    const auto place = [&](std::string name) { return name == "@stdout" ? tempPath("stdout") : name; };
    // Listed after g and the links are made, so the later comparison shows that the refused run
    // neither added nor removed a name.
    const std::vector<std::string> before = folderEntries(folder);
    const ToolRun run = runTool("--write-gradient " + place(p.text) + " --write-gradient-record " + place(p.record), folder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(isOneMessage(run.err));
    EXPECT_NE(run.err.find("are the same file"), std::string::npos) << run.err;
    EXPECT_EQ(folderEntries(folder), before);
    if (p.earlier) {
      EXPECT_EQ(readFile(folder + "g"), "an earlier file");
    }
  }
}

TEST(RenderOptionsTest, TheUsageSaysEachOutputOptionIsGivenOnce) {
  const ToolRun run = runTool("--help");
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("each output option is given at most once"), std::string::npos) << run.out;
  for (const char* option : {"--iterations N", "--re-speed N", "--im-speed N", "--re-amplitude N", "--im-amplitude N"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
}

// A file that is no snapshot says so once.
TEST(RenderOptionsTest, NotASnapshotIsSaidOnce) {
  const std::string file = tempPath("not-a-snapshot.kwv");
  // Wrong bytes at one length, then two inputs of 152 bytes: all zeros, and three letters followed
  // by 149 zeros. The zeros need the counted constructor, as a literal would end at the first one.
  for (const std::string& bytes : {std::string(200, 'x'), std::string(152, '\0'), std::string("KWX") + std::string(149, '\0')}) {
    writeFile(file, bytes);
    const ToolRun run = runTool("--snapshot " + file + " --palette");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(isOneMessage(run.err));
    const size_t first = run.err.find("not a snapshot");
    EXPECT_NE(first, std::string::npos) << run.err;
    // The second search starts one past the first hit. If there was no hit, npos + 1 wraps to 0
    // and the whole text is searched again in vain, so only the check above fails.
    EXPECT_EQ(run.err.find("not a snapshot", first + 1), std::string::npos) << run.err;
  }
}

}  // namespace
