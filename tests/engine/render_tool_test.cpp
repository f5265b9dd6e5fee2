// vorlith-render as a program: its frames equal the engine's, bad input exits 2,
// the palette and the PNG show the right colors.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/renderer.h"
#include "engine/view.h"
#include "engine/view_setup.h"
#include "gradient/gradient.h"
#include "host/saver_settings.h"

namespace {

struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

std::string tempPath(const std::string& name) { return testing::TempDir() + "vorlith-render-test-" + name; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ToolRun runTool(const std::string& args) {
  const std::string out = tempPath("stdout");
  const std::string err = tempPath("stderr");
  const std::string command = std::string(VORLITH_RENDER_TOOL) + " " + args + " >" + out + " 2>" + err;
  const int status = std::system(command.c_str());
  return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
}

struct RawCase {
  std::string args;
  uint32_t model, it, zoom, width, height;
  bool fixedC;
  float cRe, cIm;
  uint32_t seed, frames;
  int capable;  // 1: single precision, 0: scalar, -1: whatever setupView picks
};

// The frame the tool should write, rendered here with the engine directly.
std::string expectedRaw(const RawCase& c) {
  settings = SaverSettings{};
  settings.model = c.model;
  settings.it = c.it;
  settings.zoom = c.zoom;
  if (c.capable < 0) {
    setupView(c.width, c.height);
  } else {
    setupViewWithCapability(c.width, c.height, c.capable == 1);
  }
  const uint32_t pitch = (c.width + 3) / 4 * 4;
  std::string pixels(static_cast<size_t>(pitch) * c.height, '\0');
  ParameterPath path = engineState.path;
  seedParameterPath(path, c.seed);
  const uint32_t t = (c.frames - 1) * 1000 / 60;
  const JuliaParameter p = c.fixedC ? JuliaParameter{c.cRe, c.cIm} : parameterAt(path, t);
  renderFrame(reinterpret_cast<uint8_t*>(pixels.data()), pitch, p.re, p.im);
  settings = SaverSettings{};
  return pixels;
}

TEST(RenderToolTest, RawFrameIsTheEngineFrame) {
  const RawCase cases[] = {
      {"", 3, 32, 40, 320, 240, false, 0, 0, 0, 1, -1},
      {"--model 0 --it 255 --zoom 60 --size 101x37 --c 0.1,0.15", 0, 255, 60, 101, 37, true, 0.1f, 0.15f, 0, 1, -1},
      {"--model 7 --size 64x48 --seed 4242 --frames 31", 7, 32, 40, 64, 48, false, 0, 0, 4242, 31, -1},
      {"--model 5 --size 33x10 --c=-0.2,0.05 --kernel scalar", 5, 32, 40, 33, 10, true, -0.2f, 0.05f, 0, 1, 0},
      {"--model 6 --size 33x10 --c -0.2,0.05 --kernel pair --it 100", 6, 100, 40, 33, 10, true, -0.2f, 0.05f, 0, 1, 1},
      {"--model 2 --size 1x1 --it 1", 2, 1, 40, 1, 1, false, 0, 0, 0, 1, -1},
      {"--size 7x3 --zoom 255 --it 0 --c 0,0", 3, 0, 255, 7, 3, true, 0, 0, 0, 1, -1},
  };
  for (const RawCase& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string raw = tempPath("frame.raw");
    std::remove(raw.c_str());
    const ToolRun run = runTool(c.args + " --raw " + raw);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string expected = expectedRaw(c);
    EXPECT_EQ(readFile(raw).size(), expected.size());
    EXPECT_TRUE(readFile(raw) == expected);
  }
  // '-' writes to standard output.
  const ToolRun run = runTool("--size 12x6 --raw -");
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.out == expectedRaw(RawCase{"", 3, 32, 40, 12, 6, false, 0, 0, 0, 1, -1}));
}

TEST(RenderToolTest, BadInputExitsWithTwo) {
  const std::string gradient = tempPath("short.gradient");
  std::ofstream(gradient, std::ios::binary) << std::string(2059, '\0');
  const std::string cases[] = {
      "--raw -x --model 8",       "--palette --it 256",      "--palette --zoom -1",
      "--palette --zoom 1e2",     "--palette --size 0x5",    "--palette --size 5x0",
      "--palette --size 5x",      "--palette --size 16385x2", "--palette --size 5*5",
      "--palette --c 1",          "--palette --c a,b",       "--palette --c 1,",
      "--palette --c 1e40,0",     "--palette --c nan,0",     "--palette --kernel fast",
      "--palette --frames 0",     "--palette --seed 4294967296", "--palette --gradient /nonexistent/g",
      "--palette --gradient " + gradient, "--palette --bogus 1", "--palette stray",
      "--palette --model",        "",                        "--it 5",
      "--palette --raw -",        "--palette=1",             "--model 3 --model x --palette",
  };
  for (const std::string& args : cases) {
    SCOPED_TRACE(args);
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("vorlith-render: "), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(RenderToolTest, Help) {
  const ToolRun run = runTool("--help");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("usage: vorlith-render"), std::string::npos);
  EXPECT_NE(run.out.find("--kernel"), std::string::npos);
}

Gradient colored() {
  Gradient g{};
  g.stopCount = 2;
  g.interpolation = Sinusoidal;
  g.startColor = 0x102030;
  g.endColor = 0xF0E0D0;
  g.stops[0] = GradientStop{0xFF0000, 0.25f};
  g.stops[1] = GradientStop{0x00FF80, 0.75f};
  return g;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

TEST(RenderToolTest, PaletteLines) {
  const std::string file = tempPath("colored.gradient");
  const Gradient g = colored();
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(&g), sizeof g);
  struct PaletteCase {
    std::string args;
    int16_t it;
    Gradient gradient;
  };
  const PaletteCase cases[] = {
      {"--palette --it 5", 5, defaultGradient()},
      {"--palette", 32, defaultGradient()},
      {"--palette --it 255 --gradient " + file, 255, g},
      {"--palette --it 1 --gradient " + file, 1, g},
      {"--palette --it 0", 0, defaultGradient()},
  };
  for (const PaletteCase& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = runTool(c.args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<uint32_t> table(c.it + 1);
    buildColorTable(table.data(), c.it, c.gradient);
    const std::vector<std::string> got = lines(run.out);
    ASSERT_EQ(got.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
      char expected[16];
      std::snprintf(expected, sizeof expected, "0x%06X", table[i]);
      EXPECT_EQ(got[i], expected) << "entry " << i;
    }
  }
  EXPECT_EQ(lines(runTool("--palette --it 5").out).front(), "0x000000");
  EXPECT_EQ(lines(runTool("--palette --it 5").out).back(), "0xFFFFFF");
}

struct DecodedPng {
  uint32_t width = 0, height = 0;
  int colorType = -1;
  std::vector<uint32_t> palette;
  std::vector<std::string> rows;
};

DecodedPng decodeFrom(std::FILE* f) {
  DecodedPng d;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return DecodedPng{};
  }
  png_init_io(png, f);
  png_read_info(png, info);
  d.width = png_get_image_width(png, info);
  d.height = png_get_image_height(png, info);
  d.colorType = png_get_color_type(png, info);
  png_colorp colors = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &colors, &count);
  for (int i = 0; i < count; ++i) {
    d.palette.push_back(static_cast<uint32_t>(colors[i].red) << 16 | colors[i].green << 8 | colors[i].blue);
  }
  for (uint32_t r = 0; r < d.height; ++r) {
    std::string row(png_get_rowbytes(png, info), '\0');
    png_read_row(png, reinterpret_cast<png_bytep>(row.data()), nullptr);
    d.rows.push_back(row);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return d;
}

DecodedPng decodePng(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return DecodedPng{};
  const DecodedPng d = decodeFrom(f);
  std::fclose(f);
  return d;
}

TEST(RenderToolTest, PngShowsTheFrameThroughThePalette) {
  const std::string file = tempPath("colored2.gradient");
  const Gradient g = colored();
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(&g), sizeof g);
  const std::string png = tempPath("frame.png");
  const std::string raw = tempPath("frame2.raw");
  const ToolRun run = runTool("--size 37x21 --it 40 --model 1 --c 0.05,0.1 --gradient " + file + " --png " + png +
                          " --raw " + raw);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const DecodedPng d = decodePng(png);
  EXPECT_EQ(d.width, 37u);
  EXPECT_EQ(d.height, 21u);
  EXPECT_EQ(d.colorType, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(d.palette.size(), 256u);
  std::vector<uint32_t> table(41);
  buildColorTable(table.data(), 40, g);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(d.palette[i], i <= 40 ? table[i] : 0u) << "entry " << i;

  const std::string frame = readFile(raw);
  ASSERT_EQ(frame.size(), 40u * 21u);
  ASSERT_EQ(d.rows.size(), 21u);
  for (uint32_t r = 0; r < 21; ++r) EXPECT_EQ(d.rows[r], frame.substr(r * 40, 37)) << "row " << r;
}

}  // namespace
