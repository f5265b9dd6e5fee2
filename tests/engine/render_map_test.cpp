// vorlith-render --map: the PNG holds the parameter map's pixels exactly as
// renderParameterMapPicture gives them, for several models, sizes, limits,
// gradients, paths and thread counts; the path's pixels are there only with
// the path; the map is an output like the others (refused pairs, a replaced
// file's mode, nothing left by a failed write); its options that make no
// sense together are refused in one line.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/parameter_map.h"
#include "core/saver_settings.h"
#include "gradient/gradient.h"
#include "tests/support/png_files.h"
#include "tests/engine/tool_process.h"
#include "tests/engine/tool_run.h"

namespace {

constexpr uint32_t White = 0x00FFFFFF;

struct MapCase {
  const char* what;
  std::string args;  // beside --size and --map
  uint32_t width, height;
  uint32_t model, it, seed;
  uint32_t speedRe = 50, speedIm = 70, amplitudeRe = 20, amplitudeIm = 20;
  bool withPath = true;
  uint32_t pathColor = White;
  bool colored = false;  // --gradient of the colored record
  KernelPath kernels = KernelPath::Auto;
};

std::vector<uint32_t> expectedMap(const MapCase& c) {
  SaverSettings s;
  s.model = c.model;
  s.it = c.it;
  s.s_re = c.speedRe;
  s.s_im = c.speedIm;
  s.a_re = c.amplitudeRe;
  s.a_im = c.amplitudeIm;
  if (c.colored) s.cols1 = coloredGradient();
  std::vector<uint32_t> rgb(static_cast<size_t>(c.width) * c.height);
  renderParameterMapPicture(s, c.width, c.height, c.seed, c.withPath, c.pathColor, rgb.data(), c.kernels);
  return rgb;
}

// The PNG's pixels as colors; empty when it is no 8-bit palette PNG.
std::vector<uint32_t> pixelsOf(const DecodedPng& png) {
  if (png.colorType != PNG_COLOR_TYPE_PALETTE) return {};
  std::vector<uint32_t> rgb;
  for (const std::string& row : png.rows) {
    for (uint32_t x = 0; x < png.width; ++x) rgb.push_back(png.palette.at(static_cast<uint8_t>(row[x])));
  }
  return rgb;
}

testing::AssertionResult samePixels(const std::vector<uint32_t>& expected, const std::vector<uint32_t>& got,
                                    uint32_t width) {
  if (expected.size() != got.size()) {
    return testing::AssertionFailure() << got.size() << " pixels, expected " << expected.size();
  }
  for (size_t k = 0; k < expected.size(); ++k) {
    if (expected[k] != got[k]) {
      return testing::AssertionFailure() << "pixel " << k % width << "," << k / width << ": expected " << std::hex
                                         << expected[k] << ", got " << got[k];
    }
  }
  return testing::AssertionSuccess();
}

std::string sizeOf(const MapCase& c) { return std::to_string(c.width) + "x" + std::to_string(c.height); }

const std::string& coloredFile() {
  static const std::string file = [] {
    const std::string path = tempPath("map-colors.record");
    const Gradient g = coloredGradient();
    writeFile(path, std::string(reinterpret_cast<const char*>(&g), sizeof g));
    return path;
  }();
  return file;
}

TEST(RenderMapTest, ThePngHoldsTheParameterMapsPixels) {
  const MapCase cases[] = {
      {"model 3, the defaults", "", 160, 120, 3, 32, 0},
      {"model 0, portrait, another seed and path", "--model 0 --it 64 --seed 4321 --re-speed 130 --im-amplitude 60",
       90, 140, 0, 64, 4321, 130, 70, 20, 60},
      {"model 4, an odd size, no path", "--model 4 --it 200 --no-map-path", 101, 67, 4, 200, 0, 50, 70, 20, 20,
       false},
      {"model 1, its colors, a path color", "--model 1 --it 48 --map-path-color ff00ff --gradient @colors", 128, 96,
       1, 48, 0, 50, 70, 20, 20, true, 0x00FF00FF, true},
      {"model 2, scalar kernels on three threads", "--model 2 --it 100 --kernel scalar --threads 3 --map-path", 200,
       150, 2, 100, 7, 50, 70, 20, 20, true, White, false, KernelPath::Scalar},
      {"model 6, one color and its path", "--model 6 --it 40 --re-amplitude 100", 64, 48, 6, 40, 0, 50, 70, 100},
      {"a limit of 0 (65536)", "--it 0 --zoom 90", 48, 36, 3, 0, 0},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string args = c.args;
    const size_t at = args.find("@colors");
    if (at != std::string::npos) args.replace(at, 7, coloredFile());
    if (c.seed != 0 && args.find("--seed") == std::string::npos) args += " --seed " + std::to_string(c.seed);
    const std::string file = tempPath("map.png");
    const ToolRun run = runTool("--size " + sizeOf(c) + " " + args + " --map " + file);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const DecodedPng png = decodePng(file);
    ASSERT_EQ(png.width, c.width);
    ASSERT_EQ(png.height, c.height);
    EXPECT_TRUE(samePixels(expectedMap(c), pixelsOf(png), c.width));
  }
}

// The path's color shows where the path is drawn, and nowhere without it;
// everything else is the map alone.
TEST(RenderMapTest, ThePathIsDrawnOnlyWhenAsked) {
  const std::string drawn = tempPath("drawn.png"), alone = tempPath("alone.png");
  const std::string common = "--size 120x90 --model 3 --it 40 --map-path-color 00ff00 --map ";
  ASSERT_EQ(runTool(common + drawn).exitCode, 0);
  ASSERT_EQ(runTool("--size 120x90 --model 3 --it 40 --no-map-path --map " + alone).exitCode, 0);
  const std::vector<uint32_t> withPath = pixelsOf(decodePng(drawn));
  const std::vector<uint32_t> without = pixelsOf(decodePng(alone));
  ASSERT_EQ(withPath.size(), 120u * 90u);
  ASSERT_EQ(without.size(), withPath.size());
  size_t pathPixels = 0;
  for (size_t k = 0; k < withPath.size(); ++k) {
    EXPECT_NE(without[k], 0x0000FF00u) << k;
    if (withPath[k] == 0x0000FF00u) {
      ++pathPixels;
    } else {
      EXPECT_EQ(withPath[k], without[k]) << k;
    }
  }
  // The path crosses the map: far more pixels than a point.
  EXPECT_GT(pathPixels, 200u);
  // Another seed moves the path over the same map.
  const std::string seeded = tempPath("seeded.png");
  ASSERT_EQ(runTool("--seed 99999 " + common + seeded).exitCode, 0);
  EXPECT_NE(pixelsOf(decodePng(seeded)), withPath);
}

// The map beside the frames, and through the same files as every output.
TEST(RenderMapTest, TheMapIsAnOutputLikeTheOthers) {
  const std::string folder = freshFolder("map-files");
  writeFile(folder + "map.png", "an earlier file");
  ASSERT_EQ(::chmod((folder + "map.png").c_str(), 0640), 0);
  const ToolRun run = runTool("--size 64x48 --frames 3 --png " + folder + "frame.png --raw " + folder +
                              "frames.raw --map " + folder + "map.png");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(folderEntries(folder), (std::vector<std::string>{"frame.png", "frames.raw", "map.png"}));
  struct stat info {};
  ASSERT_EQ(::stat((folder + "map.png").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  const MapCase c{"defaults", "", 64, 48, 3, 32, 0};
  EXPECT_TRUE(samePixels(expectedMap(c), pixelsOf(decodePng(folder + "map.png")), 64));
  EXPECT_EQ(readFile(folder + "frames.raw").size(), 3u * 64 * 48);

  // Standard output takes it too.
  const ToolRun out = runTool("--size 64x48 --map -");
  ASSERT_EQ(out.exitCode, 0) << out.err;
  writeFile(folder + "stdout.png", out.out);
  EXPECT_TRUE(samePixels(expectedMap(c), pixelsOf(decodePng(folder + "stdout.png")), 64));

  // A write that fails leaves neither the map nor its temporary file, and an
  // earlier file keeps its bytes.
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier file" : "a new file");
    const std::string limited = freshFolder("map-limited");
    if (earlier) writeFile(limited + "map.png", "an earlier file");
    ToolStart start = toolStart("--size 640x480 --it 255 --map " + limited + "map.png");
    start.fileSizeLimit = 4096;
    const ToolEnd end = runToolWith(start);
    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.exitCode, 1);
    EXPECT_TRUE(isOneMessage(end.err));
    EXPECT_NE(end.err.find(std::strerror(EFBIG)), std::string::npos) << end.err;
    EXPECT_EQ(folderEntries(limited), earlier ? std::vector<std::string>{"map.png"} : std::vector<std::string>{});
    if (earlier) {
      EXPECT_EQ(readFile(limited + "map.png"), "an earlier file");
    }
  }
}

// Exit 2, one line naming what is wrong, and no file made.
TEST(RenderMapTest, CombinationsThatMakeNoSenseAreRefused) {
  const std::string snapshot = tempPath("map-refusal.kwv");
  writeFile(snapshot, std::string(152, '\0'));
  const struct {
    std::string args;  // "@" is the case's folder
    std::string says;
  } cases[] = {
      {"--map-path --png @a.png", "--map-path needs --map"},
      {"--no-map-path --png @a.png", "--no-map-path needs --map"},
      {"--palette --map-path-color 00ff00", "--map-path-color needs --map"},
      {"--map @m.png --map-path --no-map-path", "--map-path and --no-map-path exclude each other"},
      {"--map @m.png --no-map-path --map-path-color 00ff00",
       "--map-path-color colors the path, which --no-map-path leaves out"},
      {"--map @m.png --map-path-color green", "bad value for --map-path-color: 'green' (expected RRGGBB"},
      {"--map @m.png --map-path-color 0x00ff00", "bad value for --map-path-color"},
      {"--map @m.png --map @n.png", "--map is given twice"},
      {"--map=", "bad value for --map: ''"},
      {"--map @m.png --png @m.png", "are the same file"},
      {"--map - --raw -", "can use standard output"},
      {"--map @m.png --write-gradient @g.txt", "--write-gradient writes no frames"},
      {"--map @m.png --snapshot " + snapshot, "--map cannot be combined with --snapshot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string folder = freshFolder("map-refused");
    std::string args = c.args;
    for (size_t at = args.find('@'); at != std::string::npos; at = args.find('@', at)) args.replace(at, 1, folder);
    const ToolRun run = runTool("--size 32x24 " + args, folder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(isOneMessage(run.err));
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{});
  }
}

}  // namespace
