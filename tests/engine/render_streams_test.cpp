// vorlith-render's frame streams, read back frame by frame: frame f of --raw
// (palette indices, rows padded to 4) and of --rgb (3 bytes a pixel through
// the palette, no padding) is the picture a run of f + 1 frames ends on,
// rendered apart, whether the frames are rendered in bands or whole beside a
// clip.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gradient/gradient.h"
#include "tests/support/png_files.h"
#include "tests/engine/tool_run.h"

namespace {

// Red, green and blue apart, so a swapped channel shows.
const std::string& streamGradient() {
  static const std::string path = [] {
    Gradient g{};
    g.stopCount = 1;
    g.interpolation = Linear;
    g.startColor = 0x1030E0;
    g.endColor = 0xF0C010;
    g.stops[0] = GradientStop{0x40E060, 0.5f};
    const std::string p = tempPath("stream.gradient");
    writeFile(p, std::string(reinterpret_cast<const char*>(&g), sizeof g));
    return p;
  }();
  return path;
}

struct Stream {
  const char* what;
  std::string args;    // the frames: given to the stream's run and to the stills'
  std::string beside;  // other outputs of the stream's run
  uint32_t width, height, frames;
  bool rgb;  // also an RGB stream
};

// The picture a run of f + 1 frames ends on.
DecodedPng stillOf(const Stream& s, uint32_t f) {
  const std::string png = tempPath("still.png");
  const ToolRun run = runTool(s.args + " --frames " + std::to_string(f + 1) + " --png " + png);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return decodePng(png);
}

std::string rgbRowOf(const std::string& indices, const std::vector<uint32_t>& palette) {
  std::string row;
  for (const char i : indices) {
    const uint32_t color = palette[static_cast<uint8_t>(i)];
    row += {static_cast<char>(color >> 16), static_cast<char>(color >> 8), static_cast<char>(color)};
  }
  return row;
}

TEST(RenderStreamsTest, EveryFrameIsItsStill) {
  const Stream cases[] = {
      {"in bands", "--size 37x21 --model 5 --seed 99 --it 64 --gradient " + streamGradient(), "", 37, 21, 6, true},
      {"at 24 fps", "--size 64x48 --it 48 --fps 24 --gradient " + streamGradient(), "", 64, 48, 5, true},
      {"whole, beside a GIF", "--size 37x21 --model 1 --fps 30 --gradient " + streamGradient(),
       "--gif " + tempPath("beside.gif"), 37, 21, 5, true},
      {"whole, beside an MP4", "--size 38x22 --model 2 --fps 30 --gradient " + streamGradient(),
       "--video " + tempPath("beside.mp4"), 38, 22, 4, true},
      // Rows of 16384 bytes: a band is 1024 of them, so each frame takes two.
      {"two bands a frame", "--size 16384x1030 --it 8 --zoom 60 --fps 1", "", 16384, 1030, 2, false},
  };
  for (const Stream& s : cases) {
    SCOPED_TRACE(s.what);
    const std::string raw = tempPath("stream.raw");
    const std::string rgb = tempPath("stream.rgb");
    const ToolRun run = runTool(s.args + " --frames " + std::to_string(s.frames) + " --raw " + raw +
                                (s.rgb ? " --rgb " + rgb : "") + " " + s.beside);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string rawFrames = readFile(raw);
    const std::string rgbFrames = s.rgb ? readFile(rgb) : "";
    const size_t rawBytes = size_t{rawPitch(s.width)} * s.height;
    const size_t rgbRowBytes = size_t{s.width} * 3;
    ASSERT_EQ(rawFrames.size(), rawBytes * s.frames);
    if (s.rgb) {
      ASSERT_EQ(rgbFrames.size(), rgbRowBytes * s.height * s.frames);
    }

    std::vector<DecodedPng> stills;
    for (uint32_t f = 0; f < s.frames; ++f) {
      stills.push_back(stillOf(s, f));
      ASSERT_EQ(stills.back().rows.size(), s.height);
      ASSERT_EQ(stills.back().palette.size(), 256u);
    }
    ASSERT_NE(stills.front().rows, stills.back().rows);  // the frames move
    for (uint32_t f = 0; f < s.frames; ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      for (uint32_t y = 0; y < s.height; ++y) {
        const std::string& indices = stills[f].rows[y];
        ASSERT_TRUE(rawFrames.compare(f * rawBytes + size_t{y} * rawPitch(s.width), s.width, indices) == 0)
            << "raw row " << y;
        if (s.rgb) {
          const size_t at = (size_t{f} * s.height + y) * rgbRowBytes;
          ASSERT_TRUE(rgbFrames.compare(at, rgbRowBytes, rgbRowOf(indices, stills[f].palette)) == 0)
              << "RGB row " << y;
        }
      }
    }
  }
  std::remove(tempPath("stream.raw").c_str());
}

// The same frames, whichever output is standard output.
TEST(RenderStreamsTest, StandardOutputGetsTheSameStream) {
  const std::string args = "--size 37x21 --frames 4 --gradient " + streamGradient();
  for (const char* option : {"--raw", "--rgb"}) {
    SCOPED_TRACE(option);
    const std::string file = tempPath("stream.bytes");
    const ToolRun toFile = runTool(args + " " + option + " " + file);
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
    const ToolRun toOutput = runTool(args + " " + option + " -");
    ASSERT_EQ(toOutput.exitCode, 0) << toOutput.err;
    EXPECT_FALSE(toOutput.out.empty());
    EXPECT_TRUE(toOutput.out == readFile(file));
  }
}

}  // namespace
