// vorlith-render as a program: its frames equal the engine's whatever the
// thread count, bad input exits 2 and leaves no file behind, the palette and
// the PNG show the right colors, and a snapshot file gives back its frame.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <pty.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/model_info.h"
#include "engine/renderer.h"
#include "engine/view.h"
#include "gradient/gradient.h"
#include "core/saver_settings.h"
#include "tests/support/settings_engine.h"
#include "core/snapshot_record.h"
#include "tests/support/png_files.h"
#include "tests/engine/tool_run.h"

namespace {

struct RawCase {
  std::string args;
  uint32_t model, it, zoom, width, height;
  bool fixedC;
  float cRe, cIm;
  uint32_t seed, frames;
  int capable;  // 1: single precision, 0: scalar, -1: whatever setupView picks
};

KernelPath kernelPathOf(int capable) {
  if (capable < 0) return KernelPath::Auto;
  return capable == 1 ? KernelPath::SinglePrecision : KernelPath::Scalar;
}

// The frame the tool should write, rendered here with the engine directly.
// The path's c is taken at T = t ms.
std::string expectedRawAt(const RawCase& c, uint32_t t) {
  settings = SaverSettings{};
  settings.model = c.model;
  settings.it = c.it;
  settings.zoom = c.zoom;
  // The tool's default view: square pixels at every shape.
  const EngineState e = setUpFromSettings(c.width, c.height, ViewShape::Fit, kernelPathOf(c.capable));
  const uint32_t pitch = (c.width + 3) / 4 * 4;
  std::string pixels(static_cast<size_t>(pitch) * c.height, '\0');
  ParameterPath path = e.path;
  seedParameterPath(path, c.seed);
  const JuliaParameter p = c.fixedC ? JuliaParameter{c.cRe, c.cIm} : parameterAt(path, t);
  renderFrame(e, reinterpret_cast<uint8_t*>(pixels.data()), pitch, p.re, p.im);
  settings = SaverSettings{};
  return pixels;
}

// Every frame, one after another, frame f at T = f*1000/60 ms: 60 frames a
// second is the rate where no clip is written.
std::string expectedRaw(const RawCase& c) {
  std::string frames;
  for (uint32_t f = 0; f < c.frames; ++f) frames += expectedRawAt(c, f * 1000 / 60);
  return frames;
}

// The last frame of a stream of frames of `frameBytes`; empty unless the
// stream holds whole frames.
std::string lastFrameOf(const std::string& stream, size_t frameBytes) {
  if (stream.empty() || stream.size() % frameBytes != 0) return "";
  return stream.substr(stream.size() - frameBytes);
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

// --view classic keeps the 4:3 region at any size; the default fit view keeps
// pixels square, and the two differ wherever the frame is not 4:3.
TEST(RenderToolTest, ViewChoice) {
  struct ViewCase {
    const char* view;
    uint32_t width, height;
    ViewShape shape;
  };
  const ViewCase cases[] = {
      {"classic", 160, 90, ViewShape::Classic}, {"fit", 160, 90, ViewShape::Fit},
      {"", 160, 90, ViewShape::Fit},           {"classic", 90, 160, ViewShape::Classic},
      {"fit", 90, 160, ViewShape::Fit},         {"classic", 64, 48, ViewShape::Classic},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "--view " << c.view << " " << c.width << "x" << c.height);
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string view = *c.view ? std::string(" --view ") + c.view : "";
    const ToolRun run = runTool("--size " + size + " --c 0.1,0.15 --it 64" + view + " --raw -");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    settings = SaverSettings{};
    settings.it = 64;
    const EngineState e = setUpFromSettings(c.width, c.height, c.shape);
    std::string expected(static_cast<size_t>(rawPitch(c.width)) * c.height, '\0');
    renderFrame(e, reinterpret_cast<uint8_t*>(expected.data()), rawPitch(c.width), 0.1f, 0.15f);
    settings = SaverSettings{};
    EXPECT_TRUE(run.out == expected);
  }
  const ToolRun classic = runTool("--size 160x90 --c 0.1,0.15 --view classic --raw -");
  const ToolRun fit = runTool("--size 160x90 --c 0.1,0.15 --raw -");
  EXPECT_NE(classic.out, fit.out);
  EXPECT_EQ(runTool("--size 16x9 --view wide --raw -").exitCode, 2);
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

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

TEST(RenderToolTest, PaletteLines) {
  const std::string file = tempPath("colored.gradient");
  const Gradient g = coloredGradient();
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

TEST(RenderToolTest, PngShowsTheFrameThroughThePalette) {
  const std::string file = tempPath("colored2.gradient");
  const Gradient g = coloredGradient();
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

// Rows are shared among the threads in bands and strips; no count may change a byte.
TEST(RenderToolTest, ThreadCountDoesNotChangeTheFrame) {
  const RawCase cases[] = {
      {"--size 301x77 --model 7 --it 255 --seed 77 --frames 9", 7, 255, 40, 301, 77, false, 0, 0, 77, 9, -1},
      // Wider than one strip of 1024 pixels.
      {"--size 1500x41 --model 0 --it 100 --zoom 60 --c 0.1,0.15", 0, 100, 60, 1500, 41, true, 0.1f, 0.15f, 0, 1, -1},
      // Too few rows for a band a thread: narrower strips.
      {"--size 2100x3 --model 2 --it 64", 2, 64, 40, 2100, 3, false, 0, 0, 0, 1, -1},
      {"--size 301x77 --model 5 --kernel scalar --c -0.2,0.05", 5, 32, 40, 301, 77, true, -0.2f, 0.05f, 0, 1, 0},
      // A clip renders whole frames where a still renders bands of rows.
      {"--size 301x77 --model 1 --frames 4 --fps 60 --gif " + tempPath("threads.gif"), 1, 32, 40, 301, 77, false, 0,
       0, 0, 4, -1},
  };
  for (const RawCase& c : cases) {
    const std::string expected = expectedRaw(c);
    for (uint32_t threads : {1u, 2u, 3u, 7u, 16u}) {
      SCOPED_TRACE(c.args + " --threads " + std::to_string(threads));
      const std::string raw = tempPath("threads.raw");
      std::remove(raw.c_str());
      const ToolRun run = runTool(c.args + " --threads " + std::to_string(threads) + " --raw " + raw);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_TRUE(sameBytes(expected, readFile(raw), rawPitch(c.width)));
    }
  }
}

// Frame f is taken at T = f * 1000 / F ms; F is 60 for stills and 30 for
// clips unless --fps gives it. The clips' tests compare clips with stills, so
// only this ties both to the path's time.
TEST(RenderToolTest, FrameRatePlacesTheFramesInTime) {
  const RawCase frame{"--size 64x48 --model 7 --it 100 --seed 5", 7, 100, 40, 64, 48, false, 0, 0, 5, 1, -1};
  struct Timed {
    std::string args;
    uint32_t t;
    uint32_t tAt60;  // where a tool that ignored the rate would take it
  };
  const Timed cases[] = {
      {"--frames 13 --fps 24", 500, 200},
      {"--frames 3 --fps 1", 2000, 33},
      {"--frames 9 --fps 1000", 8, 133},
      {"--frames 31", 500, 500},
      {"--frames 4 --gif " + tempPath("timed.gif"), 100, 50},
      {"--frames 4 --fps 24 --video " + tempPath("timed.mp4"), 125, 50},
  };
  for (const Timed& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string expected = expectedRawAt(frame, c.t);
    if (c.t != c.tAt60) {
      ASSERT_NE(expected, expectedRawAt(frame, c.tAt60));
    }
    const std::string raw = tempPath("timed.raw");
    std::remove(raw.c_str());
    const ToolRun run = runTool(frame.args + " " + c.args + " --raw " + raw);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(sameBytes(expected, lastFrameOf(readFile(raw), expected.size()), rawPitch(frame.width)));
  }
}

// Three stops whose red, green and blue all differ, so a lost or reordered stop shows.
Gradient snapshotGradient() {
  Gradient g{};
  g.stopCount = 3;
  g.interpolation = Sinusoidal;
  g.startColor = 0x000040;
  g.endColor = 0xFFF0E0;
  g.stops[0] = GradientStop{0x20C040, 0.2f};
  g.stops[1] = GradientStop{0xE02080, 0.55f};
  g.stops[2] = GradientStop{0x40A0FF, 0.8f};
  return g;
}

std::vector<std::string> paletteLines(uint32_t it, const Gradient& g) {
  std::vector<uint32_t> table(it + 1);
  buildColorTable(table.data(), static_cast<int16_t>(it), g);
  std::vector<std::string> result;
  for (uint32_t color : table) {
    char line[16];
    std::snprintf(line, sizeof line, "0x%06X", color);
    result.push_back(line);
  }
  return result;
}

// The saver's settings and the screen a snapshot is taken on.
struct SnapshotScene {
  const char* name;
  uint32_t model, it, zoom, width, height;
  float cRe, cIm;
  // Finer pictures of the same region, each with the least share of the
  // screen's pixels it must have at the nearest point; a region off by one
  // pixel of the screen falls below it.
  struct Finer {
    uint32_t width, height;
    double share;
  };
  std::vector<Finer> larger;
};

struct Snapshot {
  std::string bytes;
  ViewWindow view;
  std::string frame;  // as the saver showed it
};

std::string renderedFrame(const EngineState& e, uint32_t width, uint32_t height, float cRe, float cIm) {
  std::string pixels(static_cast<size_t>(rawPitch(width)) * height, '\0');
  renderFrame(e, reinterpret_cast<uint8_t*>(pixels.data()), rawPitch(width), cRe, cIm);
  return pixels;
}

// The frame the saver shows with these settings, and the file F12 saves of it.
Snapshot takeSnapshot(const SnapshotScene& s, const Gradient& g) {
  settings = SaverSettings{};
  settings.model = s.model;
  settings.it = s.it;
  settings.zoom = s.zoom;
  settings.cols1 = g;
  // As the desktop mode and the Linux hosts show it: the fit view.
  const EngineState e = setUpFromSettings(s.width, s.height, ViewShape::Fit);
  Snapshot shot;
  shot.view = e.view;
  shot.frame = renderedFrame(e, s.width, s.height, s.cRe, s.cIm);
  uint8_t bytes[SnapshotMaxSize];
  const SnapshotLayout layout =
      buildSnapshotRecord(bytes, s.cRe, s.cIm, modelInfo(s.model), s.it, e.view, settings.cols1);
  shot.bytes.assign(reinterpret_cast<const char*>(bytes), layout.size);
  settings = SaverSettings{};
  return shot;
}

// The snapshot's rectangle at another size, drawn by the engine here, grown to
// that size's shape as the tool's fit view does. capable: as expectedRaw.
std::string frameOfRectangle(const SnapshotScene& s, const ViewWindow& view, uint32_t width, uint32_t height,
                             int capable = -1) {
  settings = SaverSettings{};
  settings.model = s.model;
  settings.it = s.it;
  EngineState e = setUpFromSettings(width, height, ViewShape::Fit, kernelPathOf(capable));
  const PlaneRectangle shown = fitRectangle(PlaneRectangle{view.xMin, view.xMax, view.yMin, view.yMax}, width, height);
  setViewRectangle(e, shown.xMin, shown.xMax, shown.yMin, shown.yMax);
  const std::string frame = renderedFrame(e, width, height, s.cRe, s.cIm);
  settings = SaverSettings{};
  return frame;
}

// The share of the small frame's pixels that the large one has at the nearest
// point of the plane: high where both show the same region, lower for a region
// shifted or scaled by a pixel or more.
double sharedPixels(const std::string& small, uint32_t w, uint32_t h, const std::string& large, uint32_t bigW,
                    uint32_t bigH) {
  size_t same = 0;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint64_t bigX = (2 * uint64_t{x} * bigW + w) / (2 * w);
      const uint64_t bigY = (2 * uint64_t{y} * bigH + h) / (2 * h);
      same += small[y * rawPitch(w) + x] == large[bigY * rawPitch(bigW) + bigX];
    }
  }
  return static_cast<double>(same) / (static_cast<double>(w) * h);
}

size_t distinctBytes(const std::string& frame) {
  bool seen[256] = {};
  for (char b : frame) seen[static_cast<uint8_t>(b)] = true;
  return static_cast<size_t>(std::count(std::begin(seen), std::end(seen), true));
}

// Zooms other than the tool's default, so a tool that ignored the file's
// rectangle would draw another region.
const SnapshotScene snapshotScenes[] = {
    // At 800x600 the nearest points lie up to half a fine pixel apart.
    {"model 5 on 320x240", 5, 100, 90, 320, 240, 0.1f, 0.15f, {{640, 480, 0.9}, {800, 600, 0.55}}},
    {"model 1 on 1024x768", 1, 48, 60, 1024, 768, 0.1f, 0.15f, {}},
};

TEST(RenderToolTest, SnapshotGivesBackItsFrame) {
  for (const SnapshotScene& scene : snapshotScenes) {
    SCOPED_TRACE(scene.name);
    const Snapshot shot = takeSnapshot(scene, snapshotGradient());
    ASSERT_GE(distinctBytes(shot.frame), 8u);  // a frame with detail to lose
    const std::string file = tempPath("scene.kwv");
    writeFile(file, shot.bytes);
    const std::string raw = tempPath("scene.raw");
    std::remove(raw.c_str());
    const std::string size = std::to_string(scene.width) + "x" + std::to_string(scene.height);
    const ToolRun run = runTool("--snapshot " + file + " --size " + size + " --raw " + raw + " --palette");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(sameBytes(shot.frame, readFile(raw), rawPitch(scene.width)));
    EXPECT_EQ(lines(run.out), paletteLines(scene.it, snapshotGradient()));

    for (const auto& [width, height, share] : scene.larger) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
      std::remove(raw.c_str());
      const ToolRun larger = runTool("--snapshot " + file + " --size " + std::to_string(width) + "x" +
                                     std::to_string(height) + " --raw " + raw);
      ASSERT_EQ(larger.exitCode, 0) << larger.err;
      const std::string frame = readFile(raw);
      EXPECT_TRUE(sameBytes(frameOfRectangle(scene, shot.view, width, height), frame, rawPitch(width)));
      ASSERT_EQ(frame.size(), static_cast<size_t>(rawPitch(width)) * height);
      EXPECT_GE(sharedPixels(shot.frame, scene.width, scene.height, frame, width, height), share);
    }
  }
}

TEST(RenderToolTest, GradientFileReplacesOnlyTheSnapshotColors) {
  const SnapshotScene& scene = snapshotScenes[0];
  const Snapshot shot = takeSnapshot(scene, snapshotGradient());
  const std::string file = tempPath("colors.kwv");
  writeFile(file, shot.bytes);
  const Gradient g = coloredGradient();
  const std::string gradient = tempPath("replacement.gradient");
  writeFile(gradient, std::string(reinterpret_cast<const char*>(&g), sizeof g));
  ASSERT_NE(paletteLines(scene.it, g), paletteLines(scene.it, snapshotGradient()));

  const std::string raw = tempPath("colors.raw");
  const ToolRun run = runTool("--snapshot " + file + " --gradient " + gradient + " --raw " + raw + " --palette");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(sameBytes(shot.frame, readFile(raw), rawPitch(scene.width)));
  EXPECT_EQ(lines(run.out), paletteLines(scene.it, g));
}

TEST(RenderToolTest, SnapshotTakesOnlyTheOptionsItDoesNotSet) {
  const SnapshotScene& scene = snapshotScenes[0];
  const Snapshot shot = takeSnapshot(scene, snapshotGradient());
  const std::string file = tempPath("options.kwv");
  writeFile(file, shot.bytes);
  const std::string raw = tempPath("options.raw");
  struct Refused {
    std::string args;
    const char* option;
  };
  const Refused cases[] = {
      {"--snapshot " + file + " --model 5", "--model"},    {"--snapshot " + file + " --it 100", "--it"},
      {"--snapshot " + file + " --zoom 90", "--zoom"},     {"--snapshot " + file + " --c 0.1,0.15", "--c"},
      {"--snapshot " + file + " --seed 0", "--seed"},      {"--model 5 --snapshot " + file, "--model"},
      {"--zoom=90 --snapshot=" + file, "--zoom"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.args);
    std::remove(raw.c_str());
    const ToolRun run = runTool(c.args + " --raw " + raw);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(isOneMessage(run.err));
    EXPECT_NE(run.err.find(c.option), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(raw));
  }
  // Size, kernel, threads, frames and rate are still the caller's; every frame has the snapshot's c.
  const ToolRun run =
      runTool("--snapshot " + file + " --size 96x72 --kernel scalar --threads 3 --frames 5 --fps 24 --raw " + raw);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string frames;
  for (int f = 0; f < 5; ++f) frames += frameOfRectangle(scene, shot.view, 96, 72, 0);
  EXPECT_TRUE(sameBytes(frames, readFile(raw), rawPitch(96)));
}

void putU16(std::string& b, size_t at, uint16_t v) {
  for (int i = 0; i < 2; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

void putU32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

uint32_t u32At(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}

void putF64(std::string& b, size_t at, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) b[at + i] = static_cast<char>(bits >> (8 * i));
}

struct timespec modified(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mtim;
}

// Each damaged file is refused before any output is touched: none is created,
// one that was there keeps its bytes and its time.
TEST(RenderToolTest, DamagedSnapshotIsRefusedBeforeAnyOutput) {
  const Snapshot shot = takeSnapshot(snapshotScenes[0], snapshotGradient());
  ASSERT_EQ(shot.bytes.size(), 128u + 8 * 3);
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;  // null: no file at all
  };
  const Damage damages[] = {
      {"127 bytes", [](std::string& b) { b.resize(127); }},
      {"5 bytes", [](std::string& b) { b.resize(5); }},
      {"0 bytes", [](std::string& b) { b.clear(); }},
      {"wrong magic", [](std::string& b) { b[2] = 'W'; }},
      {"version 2", [](std::string& b) { putU32(b, 4, 2); }},
      {"length 8 over the size", [](std::string& b) { putU32(b, 112, u32At(b, 112) + 8); }},
      {"length 8 under the size", [](std::string& b) { putU32(b, 112, u32At(b, 112) - 8); }},
      {"one stop more than the length holds", [](std::string& b) { putU16(b, 116, 4); }},
      {"8 bytes more, length to match, 3 stops",
       [](std::string& b) {
         b.append(8, '\0');
         putU32(b, 112, u32At(b, 112) + 8);
       }},
      {"257 stops, lengths to match",
       [](std::string& b) {
         b.resize(116 + 12 + 8 * 257, '\0');
         putU32(b, 112, 12 + 8 * 257);
         putU16(b, 116, 257);
       }},
      {"power 5", [](std::string& b) { putF64(b, 24, 5.0); }},
      {"power 6 with family 9",
       [](std::string& b) {
         putF64(b, 24, 6.0);
         putU32(b, 68, 9);
       }},
      {"pixel-to-z 0", [](std::string& b) { putU32(b, 72, 0); }},
      {"limit 256", [](std::string& b) { putU32(b, 76, 256); }},
      {"c.re NaN", [nan](std::string& b) { putF64(b, 8, nan); }},
      {"c.im 0.1, not an f32", [](std::string& b) { putF64(b, 16, 0.1); }},
      {"xMin NaN", [nan](std::string& b) { putF64(b, 80, nan); }},
      {"yMax infinite", [](std::string& b) { putF64(b, 104, std::numeric_limits<double>::infinity()); }},
      {"xMin == xMax", [](std::string& b) { b.replace(80, 8, b.substr(88, 8)); }},
      {"yMin > yMax",
       [](std::string& b) {
         const std::string yMin = b.substr(96, 8);
         b.replace(96, 8, b.substr(104, 8));
         b.replace(104, 8, yMin);
       }},
      {"no such file", nullptr},
  };
  const std::string file = tempPath("damaged.kwv");
  const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::remove(file.c_str());
    if (d.apply) {
      std::string bytes = shot.bytes;
      d.apply(bytes);
      writeFile(file, bytes);
    }
    // One output there before, one not.
    const std::string folder = freshFolder("damaged");
    writeFile(folder + "out.raw", "an earlier file");
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder + "out.raw").c_str(), old, 0), 0);
    const ToolRun run =
        runTool("--snapshot " + file + " --palette --raw " + folder + "out.raw --gif " + folder + "out.gif");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(isOneMessage(run.err));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"out.raw"});
    EXPECT_EQ(readFile(folder + "out.raw"), "an earlier file");
    EXPECT_EQ(modified(folder + "out.raw").tv_sec, old[1].tv_sec);
    EXPECT_EQ(modified(folder + "out.raw").tv_nsec, 0);
  }
  // The same file undamaged is rendered.
  writeFile(file, shot.bytes);
  EXPECT_EQ(runTool("--snapshot " + file + " --palette").exitCode, 0);
}

// A refusal leaves the output folder as it was: no file, finished or
// temporary. "@" stands for the case's own folder.
TEST(RenderToolTest, RefusalLeavesNoFileBehind) {
  struct Refusal {
    const char* what;
    std::string args;
    bool commandLine;                   // refused while reading the options
    std::vector<std::string> prepared;  // made first: a name ending in '/' is a folder
  };
  const Refusal cases[] = {
      {"unknown option", "--bogus --raw @out.raw", true, {}},
      {"--fps 0", "--fps 0 --gif @out.gif", true, {}},
      {"--fps 1001", "--fps 1001 --gif @out.gif --raw @out.raw", true, {}},
      {"--fps x", "--fps x --video @out.mp4", true, {}},
      {"--threads 0", "--threads 0 --raw @out.raw", true, {}},
      {"--threads 1025", "--threads 1025 --raw @out.raw", true, {}},
      {"--video -", "--raw @out.raw --video -", true, {}},
      {"folder missing", "--raw @missing/out.raw", false, {}},
      {"parent a file", "--raw @file/out.raw", false, {"file"}},
      {"output a folder", "--raw @sub", false, {"sub/"}},
      {"the last output's folder missing", "--raw @out.raw --png @out.png --gif @missing/out.gif", false, {}},
      {"the video a folder", "--raw @out.raw --png @out.png --gif @out.gif --video @sub", false, {"sub/"}},
      {"the GIF's parent a file", "--raw @out.raw --gif @file/out.gif", false, {"file"}},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = freshFolder("refused");
    std::vector<std::string> names;
    for (const std::string& p : c.prepared) {
      if (p.back() == '/') {
        std::filesystem::create_directory(folder + p);
      } else {
        writeFile(folder + p, "a file");
      }
      names.push_back(p.back() == '/' ? p.substr(0, p.size() - 1) : p);
    }
    std::string args = c.args;
    for (size_t at = args.find('@'); at != std::string::npos; at = args.find('@', at)) args.replace(at, 1, folder);
    const ToolRun run = runTool("--size 37x21 --frames 2 " + args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(c.commandLine ? isOneMessage(run.err) : isOneMessage(run.err));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folderEntries(folder), names);
    if (!names.empty() && std::filesystem::is_directory(folder + names[0])) {
      EXPECT_EQ(folderEntries(folder + names[0]), std::vector<std::string>{});
    }
  }
}

// Every output under its own name, an earlier file replaced, with the mode a
// new file gets; nothing else.
TEST(RenderToolTest, SuccessLeavesOnlyTheFinishedFiles) {
  const std::string folder = freshFolder("finished");
  writeFile(folder + "a.raw", "an earlier file");
  const ToolRun run = runTool("--size 37x21 --frames 3 --fps 60 --raw " + folder + "a.raw --png " + folder +
                              "a.png --gif " + folder + "a.gif --video " + folder + "a.mp4");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folderEntries(folder), (std::vector<std::string>{"a.gif", "a.mp4", "a.png", "a.raw"}));
  EXPECT_TRUE(sameBytes(expectedRaw(RawCase{"", 3, 32, 40, 37, 21, false, 0, 0, 0, 3, -1}), readFile(folder + "a.raw"),
                        rawPitch(37)));
  // Names without a folder are written in the working folder.
  const ToolRun here = runTool("--size 37x21 --raw b.raw --png b.png", folder);
  ASSERT_EQ(here.exitCode, 0) << here.err;
  EXPECT_EQ(folderEntries(folder), (std::vector<std::string>{"a.gif", "a.mp4", "a.png", "a.raw", "b.png", "b.raw"}));

  const mode_t mask = ::umask(0);
  ::umask(mask);
  for (const std::string& name : folderEntries(folder)) {
    struct stat info {};
    ASSERT_EQ(::stat((folder + name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << name;
  }
}

TEST(RenderToolTest, LargePngIsWrittenInBands) {
  // Rows of 16384 bytes: a band is 1024 of them, so the frame takes two, the
  // second ending at the bottom row, an odd one.
  const RawCase c{"--size 16384x1100 --it 8 --zoom 60 --c -0.2,0.6", 3, 8, 60, 16384, 1100, true, -0.2f, 0.6f, 0, 1, -1};
  const std::string png = tempPath("large.png");
  const std::string raw = tempPath("large.raw");
  const ToolRun run = runTool(c.args + " --png " + png + " --raw " + raw);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");  // no progress where stderr is no terminal
  const std::string expected = expectedRaw(c);
  ASSERT_GE(distinctBytes(expected.substr(1020 * 16384, 8 * 16384)), 4u);  // detail across the seam
  EXPECT_TRUE(sameBytes(expected, readFile(raw), 16384));
  std::remove(raw.c_str());
  const DecodedPng d = decodePng(png);
  std::remove(png.c_str());
  EXPECT_EQ(d.width, 16384u);
  ASSERT_EQ(d.rows.size(), 1100u);
  for (uint32_t r = 0; r < 1100; ++r) {
    ASSERT_TRUE(d.rows[r] == expected.substr(static_cast<size_t>(r) * 16384, 16384)) << "row " << r;
  }
}

TEST(RenderToolTest, NoProgressWhereStderrIsNoTerminal) {
  const std::string raw = tempPath("progress.raw");
  const std::string args = "--size 64x48 --frames 40 --gif " + tempPath("progress.gif") + " --raw " + raw;
  const ToolRun run = runTool(args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string frame = readFile(raw);
  const ToolRun quiet = runTool(args + " --quiet");
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  EXPECT_TRUE(sameBytes(frame, readFile(raw), rawPitch(64)));
}

struct TerminalRun {
  int exitCode = -1;
  std::string err;  // what reached the terminal
};

// The tool with its stderr on a pseudo-terminal and its stdout discarded.
TerminalRun runOnTerminal(std::vector<std::string> args) {
  TerminalRun result;
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, master);
  posix_spawn_file_actions_addclose(&actions, slave);
  args.insert(args.begin(), VORLITH_RENDER_TOOL);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, VORLITH_RENDER_TOOL, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(slave);
  if (spawned == 0) {
    // Reading ends with EIO once the tool has exited and its end is closed.
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n > 0) {
        result.err.append(buffer, static_cast<size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;
      }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ::close(master);
  return result;
}

TEST(RenderToolTest, ProgressShowsOnATerminalUnlessQuiet) {
  const std::vector<std::string> args = {"--size", "64x48", "--frames", "40", "--gif", tempPath("terminal.gif")};
  const TerminalRun shown = runOnTerminal(args);
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  // The last frame is always drawn, and the line is cleared at the end.
  EXPECT_NE(shown.err.find("40/40 frames"), std::string::npos) << shown.err;
  EXPECT_GE(shown.err.size(), 4u);
  EXPECT_EQ(shown.err.substr(shown.err.size() - 4), "\r\033[K");

  std::vector<std::string> quietArgs = args;
  quietArgs.push_back("--quiet");
  const TerminalRun quiet = runOnTerminal(quietArgs);
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
}

// A run long enough to redraw the line several times (about a second on one
// thread of a fast core, longer elsewhere): each line before the last says a
// time left that its count and rate give, and the last says none is left.
TEST(RenderToolTest, ProgressSaysAPlausibleTimeLeft) {
  const TerminalRun shown = runOnTerminal(
      {"--size", "640x480", "--model", "7", "--it", "255", "--frames", "1500", "--threads", "1", "--raw", "-"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  std::vector<std::string> drawn;
  std::istringstream in(shown.err);
  for (std::string line; std::getline(in, line, '\r');) {
    if (line.find(" left") != std::string::npos) drawn.push_back(line);
  }
  ASSERT_GE(drawn.size(), 2u) << shown.err;
  uint32_t before = 0;
  for (const std::string& line : drawn) {
    SCOPED_TRACE(line);
    unsigned done = 0, total = 0, minutes = 0, seconds = 0;
    double rate = 0;
    const size_t counts = line.find("] ");
    ASSERT_NE(counts, std::string::npos);
    ASSERT_EQ(std::sscanf(line.c_str() + counts + 2, "%u/%u frames  %lf frames/s  %u:%u left", &done, &total, &rate,
                          &minutes, &seconds),
              5);
    EXPECT_EQ(total, 1500u);
    EXPECT_GT(done, before);
    before = done;
    EXPECT_GT(rate, 0.0);
    const double left = (total - done) / rate;
    // Printed to the second, from the rate before it was rounded to a tenth.
    EXPECT_NEAR(minutes * 60.0 + seconds, left, 1.0 + left * 0.05);
    EXPECT_LT(seconds, 60u);
  }
  EXPECT_NE(drawn.back().find("1500/1500 frames"), std::string::npos);
  EXPECT_NE(drawn.back().find("0:00 left"), std::string::npos);
}

}  // namespace
