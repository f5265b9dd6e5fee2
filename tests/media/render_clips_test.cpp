// vorlith-render's clips, decoded: the GIF holds every frame byte for byte,
// with the palette as its color table, looping forever at the clip's rate; the
// MP4 is H.264 of the padded size at the clip's rate, each frame close to the
// still of the same frame through the palette.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "gradient/gradient.h"
#include "tests/engine/tool_run.h"
#include "tests/media/decoded_media.h"

namespace {

// Red rising, blue falling and green apart from both, so a swapped channel shows.
Gradient clipGradient() {
  Gradient g{};
  g.stopCount = 2;
  g.interpolation = Linear;
  g.startColor = 0x1030E0;
  g.endColor = 0xF0C010;
  g.stops[0] = GradientStop{0x40E060, 0.3f};
  g.stops[1] = GradientStop{0xC02080, 0.7f};
  return g;
}

const std::string& gradientFile() {
  static const std::string path = [] {
    const Gradient g = clipGradient();
    const std::string p = tempPath("clip.gradient");
    writeFile(p, std::string(reinterpret_cast<const char*>(&g), sizeof g));
    return p;
  }();
  return path;
}

using Palette = std::array<uint32_t, 256>;

// The --palette listing, padded with black.
Palette paletteOf(const std::string& args) {
  Palette palette{};
  const ToolRun run = runTool(args + " --palette");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::istringstream in(run.out);
  size_t i = 0;
  for (std::string line; std::getline(in, line) && i < palette.size(); ++i) {
    palette[i] = static_cast<uint32_t>(std::strtoul(line.c_str(), nullptr, 16));
  }
  return palette;
}

// Frame f of a clip at `fps`, rendered apart: the last frame of a raw stream of
// f + 1 frames.
std::string stillFrame(const std::string& args, uint32_t fps, uint32_t f, uint32_t frameBytes) {
  const std::string raw = tempPath("still.raw");
  std::remove(raw.c_str());
  const ToolRun run =
      runTool(args + " --fps " + std::to_string(fps) + " --frames " + std::to_string(f + 1) + " --raw " + raw);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string frames = readFile(raw);
  EXPECT_EQ(frames.size(), size_t{f + 1} * frameBytes);
  return frames.size() < frameBytes ? "" : frames.substr(frames.size() - frameBytes);
}

struct Clip {
  const char* name;
  std::string args;  // besides the rate and the frame count
  uint32_t width, height, fps;
  bool rateGiven;  // else the clip's default
};

std::string clipArgs(const Clip& c, uint32_t frames) {
  return c.args + (c.rateGiven ? " --fps " + std::to_string(c.fps) : "") + " --frames " + std::to_string(frames);
}

// Centiseconds from the start of the clip to frame f, to the nearest.
long frameStartCs(uint32_t f, uint32_t fps) { return std::lround(100.0 * f / fps); }

const Clip gifClips[] = {
    {"64x48 at 24 fps", "--size 64x48 --it 48 --gradient " + gradientFile(), 64, 48, 24, true},
    {"37x21 at 30 fps", "--size 37x21 --model 5 --seed 99", 37, 21, 30, true},
};

TEST(RenderClipsTest, GifHoldsEveryFrameWithThePalette) {
  constexpr uint32_t frames = 12;
  for (const Clip& c : gifClips) {
    SCOPED_TRACE(c.name);
    const std::string gifPath = tempPath("clip.gif");
    const std::string raw = tempPath("every.raw");
    const ToolRun run = runTool(clipArgs(c, frames) + " --gif " + gifPath + " --raw " + raw);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");

    std::string error;
    GifFileType* gif = readGif(gifPath, error);
    ASSERT_NE(gif, nullptr) << error;
    EXPECT_EQ(gif->SWidth, static_cast<int>(c.width));
    EXPECT_EQ(gif->SHeight, static_cast<int>(c.height));
    ASSERT_NE(gif->SColorMap, nullptr);
    ASSERT_EQ(gif->SColorMap->ColorCount, 256);
    const Palette palette = paletteOf(c.args);
    for (int i = 0; i < 256; ++i) {
      const GifColorType& color = gif->SColorMap->Colors[i];
      EXPECT_EQ(static_cast<uint32_t>(color.Red << 16 | color.Green << 8 | color.Blue), palette[i]) << "entry " << i;
    }
    ASSERT_EQ(gif->ImageCount, static_cast<int>(frames));
    EXPECT_TRUE(loopsForever(gif->SavedImages[0]));

    const uint32_t pitch = rawPitch(c.width);
    std::vector<std::string> stills;
    std::string everyStill;
    for (uint32_t f = 0; f < frames; ++f) {
      stills.push_back(stillFrame(c.args, c.fps, f, pitch * c.height));
      everyStill += stills.back();
    }
    ASSERT_NE(stills.front(), stills.back());  // the clip moves
    EXPECT_TRUE(sameBytes(everyStill, readFile(raw), pitch));  // the raw stream beside the clip holds every frame
    long shown = 0;
    for (uint32_t f = 0; f < frames; ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      const SavedImage& image = gif->SavedImages[f];
      ASSERT_EQ(image.ImageDesc.Width, static_cast<int>(c.width));
      ASSERT_EQ(image.ImageDesc.Height, static_cast<int>(c.height));
      EXPECT_EQ(image.ImageDesc.Left, 0);
      EXPECT_EQ(image.ImageDesc.Top, 0);
      EXPECT_FALSE(image.ImageDesc.Interlace);
      ASSERT_EQ(stills[f].size(), static_cast<size_t>(pitch) * c.height);
      for (uint32_t y = 0; y < c.height; ++y) {
        const std::string row(reinterpret_cast<const char*>(image.RasterBits) + y * c.width, c.width);
        ASSERT_EQ(row, stills[f].substr(y * pitch, c.width)) << "row " << y;
      }
      GraphicsControlBlock control{};
      ASSERT_EQ(DGifSavedExtensionToGCB(gif, static_cast<int>(f), &control), GIF_OK);
      EXPECT_EQ(control.DelayTime, frameStartCs(f + 1, c.fps) - frameStartCs(f, c.fps));
      shown += control.DelayTime;
    }
    EXPECT_EQ(shown, frameStartCs(frames, c.fps));  // the clip keeps its length
    DGifCloseFile(gif, nullptr);
  }
}

// Against the still's colors, compared as means over the 2x2 blocks that
// share a chroma sample in yuv420p: a pixel's own color is not in the file,
// its block's is. The padding repeats the last column and row.
PictureError blockError(const AVFrame& frame, const std::string& still, const Clip& c, const Palette& palette) {
  double sum = 0;
  double max = 0;
  int blocks = 0;
  for (int by = 0; by < frame.height; by += 2) {
    for (int bx = 0; bx < frame.width; bx += 2) {
      double got[3] = {}, want[3] = {};
      for (int y = by; y < by + 2; ++y) {
        for (int x = bx; x < bx + 2; ++x) {
          const uint32_t sx = std::min<uint32_t>(x, c.width - 1);
          const uint32_t sy = std::min<uint32_t>(y, c.height - 1);
          const uint32_t color = palette[static_cast<uint8_t>(still[sy * rawPitch(c.width) + sx])];
          const std::array<uint8_t, 3> rgb = rgbOf(frame, x, y);
          for (int k = 0; k < 3; ++k) {
            got[k] += rgb[k] / 4.0;
            want[k] += ((color >> (16 - 8 * k)) & 0xFF) / 4.0;
          }
        }
      }
      for (int k = 0; k < 3; ++k) {
        sum += std::fabs(got[k] - want[k]);
        max = std::max(max, std::fabs(got[k] - want[k]));
      }
      ++blocks;
    }
  }
  return PictureError{sum / (3.0 * blocks), static_cast<int>(std::lround(max))};
}

const Clip videoClips[] = {
    {"64x48 at the default rate", "--size 64x48 --it 48 --gradient " + gradientFile(), 64, 48, 30, false},
    {"37x21 at 24 fps", "--size 37x21 --model 5 --seed 99 --gradient " + gradientFile(), 37, 21, 24, true},
};

TEST(RenderClipsTest, VideoShowsEveryFrameAtItsRate) {
  constexpr uint32_t frames = 10;
  for (const Clip& c : videoClips) {
    SCOPED_TRACE(c.name);
    const std::string path = tempPath("clip.mp4");
    const ToolRun run = runTool(clipArgs(c, frames) + " --video " + path);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const Palette palette = paletteOf(c.args);
    std::vector<std::string> stills;
    for (uint32_t f = 0; f < frames; ++f) stills.push_back(stillFrame(c.args, c.fps, f, rawPitch(c.width) * c.height));

    std::string error;
    DecodedVideo video;
    ASSERT_TRUE(decodeVideo(path, video, error)) << error;
    EXPECT_EQ(video.codec, AV_CODEC_ID_H264);
    EXPECT_EQ(video.width, static_cast<int>(c.width + c.width % 2));
    EXPECT_EQ(video.height, static_cast<int>(c.height + c.height % 2));
    EXPECT_EQ(video.frameCount, static_cast<int64_t>(frames));
    const AVRational fps{static_cast<int>(c.fps), 1};
    EXPECT_EQ(av_cmp_q(video.averageRate, fps), 0) << video.averageRate.num << "/" << video.averageRate.den;
    EXPECT_EQ(video.refusedPackets, 0);
    for (uint32_t f = 0; f < video.frames.size(); ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      const AVFrame& frame = *video.frames[f];
      EXPECT_EQ(frame.format, AV_PIX_FMT_YUV420P);
      EXPECT_EQ(frameNumberOf(video, frame, c.fps), static_cast<int64_t>(f));
      if (f < frames) {
        // A swapped channel or rows upside down give means above 14 and
        // blocks over 100 off on these frames.
        const PictureError e = blockError(frame, stills[f], c, palette);
        EXPECT_LE(e.mean, 7.0);
        EXPECT_LE(e.max, 90);
      }
    }
    EXPECT_EQ(video.frames.size(), frames);
    releaseVideo(video);
  }
}

}  // namespace
