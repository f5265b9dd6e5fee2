// The MP4 writer, checked by decoding its files with libavformat and libavcodec: an H.264
// stream of the padded size, every frame there at its time, and the pictures, turned back
// into RGB here with the BT.601 limited-range formulas the stream is tagged with, close to
// the palette colors of their indices.
#include "media/video_writer.h"
#include "tests/media/decoded_media.h"
#include "tests/support/scratch_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string tempPath(const std::string& name) { return scratchFolder() + name; }

using Palette = std::array<uint32_t, 256>;

// Smooth in every channel, red rising and blue falling, so swapped channels are far off.
Palette smoothPalette() {
  Palette p{};
  for (uint32_t i = 0; i < 256; ++i) p[i] = i << 16 | (40 + i * 3 / 4) << 8 | (255 - i);
  return p;
}

uint32_t pitchOf(uint32_t width) { return (width + 3) & ~3u; }

// A diagonal ramp of indices, shifted by 25 a frame (up to 5 frames): a flipped row or column order, or frames
// out of order, move most pixels by dozens of levels.
uint8_t rampIndex(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t f) {
  const double across = width > 1 ? static_cast<double>(x) / (width - 1) : 0.0;
  const double down = height > 1 ? static_cast<double>(y) / (height - 1) : 0.0;
  return static_cast<uint8_t>(std::lround(150.0 * (0.6 * across + 0.4 * down)) + 25 * f);
}

std::vector<uint8_t> rampFrame(uint32_t width, uint32_t height, uint32_t f) {
  const uint32_t pitch = pitchOf(width);
  std::vector<uint8_t> frame(static_cast<size_t>(pitch) * height, 0xEE);  // bytes past the width are not shown
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) frame[y * pitch + x] = rampIndex(x, y, width, height, f);
  }
  return frame;
}

struct Clip {
  uint32_t width, height, fps, frames;
};

bool writeClip(const std::string& path, const Clip& c, const Palette& palette, std::string& error) {
  VideoWriter w;
  if (!openVideoWriter(w, path, c.width, c.height, c.fps, error)) return false;
  for (uint32_t f = 0; f < c.frames; ++f) {
    const std::vector<uint8_t> frame = rampFrame(c.width, c.height, f);
    if (!writeVideoFrame(w, frame.data(), pitchOf(c.width), palette.data(), error)) {
      abandonVideoWriter(w);
      return false;
    }
  }
  return closeVideoWriter(w, error);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Against palette[index] of the written frame; the padding is the last column and row repeated.
PictureError pictureError(const AVFrame& frame, const Clip& c, uint32_t f, const Palette& palette) {
  double sum = 0;
  int max = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const uint32_t sx = std::min<uint32_t>(x, c.width - 1);
      const uint32_t sy = std::min<uint32_t>(y, c.height - 1);
      const uint32_t want = palette[rampIndex(sx, sy, c.width, c.height, f)];
      const std::array<uint8_t, 3> got = rgbOf(frame, x, y);
      for (int k = 0; k < 3; ++k) {
        const int d = std::abs(static_cast<int>(got[k]) - static_cast<int>((want >> (16 - 8 * k)) & 0xFF));
        sum += d;
        max = std::max(max, d);
      }
    }
  }
  return PictureError{sum / (3.0 * frame.width * frame.height), max};
}

const Clip clips[] = {
    {37, 21, 30, 4},  // odd both ways: stored as 38x22
    {64, 48, 24, 3},
    {48, 27, 60, 5},  // odd height only
    {1, 1, 25, 3},    // the smallest frame, stored as 2x2
};

TEST(VideoWriterTest, DecodesToTheFramesWritten) {
  const Palette palette = smoothPalette();
  for (const Clip& c : clips) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.fps) + " fps");
    // No .mp4 extension, as the tool writes to a temporary name first.
    const std::string path = tempPath("clip.tmp");
    std::string error;
    ASSERT_TRUE(writeClip(path, c, palette, error)) << error;
    // The mp4 muxer's file type box, "isom" (the mov muxer would say "qt  ").
    EXPECT_EQ(readFile(path).substr(4, 8), "ftypisom");

    DecodedVideo video;
    ASSERT_TRUE(decodeVideo(path, video, error)) << error;
    EXPECT_EQ(video.codec, AV_CODEC_ID_H264);
    EXPECT_EQ(video.format, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(video.width, static_cast<int>(c.width + c.width % 2));
    EXPECT_EQ(video.height, static_cast<int>(c.height + c.height % 2));
    EXPECT_EQ(video.colorSpace, AVCOL_SPC_SMPTE170M);
    EXPECT_EQ(video.colorRange, AVCOL_RANGE_MPEG);
    EXPECT_EQ(video.frameCount, static_cast<int64_t>(c.frames));
    const AVRational fps{static_cast<int>(c.fps), 1};
    EXPECT_EQ(av_cmp_q(video.averageRate, fps), 0) << video.averageRate.num << "/" << video.averageRate.den;
    EXPECT_EQ(av_cmp_q(video.baseRate, fps), 0) << video.baseRate.num << "/" << video.baseRate.den;
    EXPECT_EQ(video.refusedPackets, 0);

    for (uint32_t f = 0; f < video.frames.size(); ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      const AVFrame& frame = *video.frames[f];
      EXPECT_EQ(frame.format, AV_PIX_FMT_YUV420P);
      EXPECT_EQ(frameNumberOf(video, frame, c.fps), static_cast<int64_t>(f));
      if (f < c.frames) {
        const PictureError e = pictureError(frame, c, f, palette);
        EXPECT_LE(e.mean, 3.0);
        EXPECT_LE(e.max, 40);
      }
    }
    EXPECT_EQ(video.frames.size(), c.frames);
    releaseVideo(video);
  }
}

// The tool's stderr carries only its own messages: the encoder's banner and statistics stay out.
TEST(VideoWriterTest, WritingPrintsNothing) {
  const std::string captured = tempPath("stderr.txt");
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  ASSERT_GE(saved, 0);
  std::FILE* sink = std::fopen(captured.c_str(), "wb");
  ASSERT_NE(sink, nullptr);
  dup2(fileno(sink), STDERR_FILENO);
  std::string error;
  const bool written = writeClip(tempPath("quiet.tmp"), Clip{37, 21, 30, 3}, smoothPalette(), error);
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::fclose(sink);
  EXPECT_TRUE(written) << error;
  EXPECT_EQ(readFile(captured), "");
}

// MP4 goes back to fill in sizes: a pipe is refused before a byte reaches it.
TEST(VideoWriterTest, PipeIsRefused) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  std::FILE* out = ::fdopen(ends[1], "wb");
  ASSERT_NE(out, nullptr);
  VideoWriter w;
  std::string error;
  EXPECT_FALSE(openVideoWriter(w, out, 37, 21, 30, error));
  EXPECT_NE(error.find("seek"), std::string::npos) << error;
  EXPECT_EQ(w.format, nullptr);
  std::fclose(out);
  char byte;
  EXPECT_EQ(::read(ends[0], &byte, 1), 0);  // the end of an empty pipe
  ::close(ends[0]);
}

TEST(VideoWriterTest, AbandonLeavesNothingOpen) {
  const Palette palette = smoothPalette();
  const std::vector<uint8_t> frame = rampFrame(37, 21, 0);
  VideoWriter w;
  std::string error;
  ASSERT_TRUE(openVideoWriter(w, tempPath("abandoned.tmp"), 37, 21, 30, error)) << error;
  ASSERT_TRUE(writeVideoFrame(w, frame.data(), pitchOf(37), palette.data(), error)) << error;
  abandonVideoWriter(w);  // LeakSanitizer checks that the encoder, muxer and file went with it
  EXPECT_EQ(w.format, nullptr);
  EXPECT_EQ(w.codec, nullptr);
}

struct BadOpen {
  const char* what;
  std::string path;
  uint32_t width, height, fps;
};

TEST(VideoWriterTest, BadOpenFailsWithAReason) {
  const std::string fine = tempPath("never.tmp");
  const BadOpen cases[] = {
      {"folder missing", tempPath("no-such-folder/clip.tmp"), 37, 21, 30},
      {"no width", fine, 0, 21, 30},
      {"no height", fine, 37, 0, 30},
      {"too tall", fine, 37, 16385, 30},
      {"no frame rate", fine, 37, 21, 0},
  };
  std::filesystem::remove(fine);
  for (const BadOpen& c : cases) {
    SCOPED_TRACE(c.what);
    VideoWriter w;
    std::string error;
    EXPECT_FALSE(openVideoWriter(w, c.path, c.width, c.height, c.fps, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(w.format, nullptr);
    EXPECT_EQ(w.codec, nullptr);
    EXPECT_FALSE(std::filesystem::exists(c.path));
  }
}

}  // namespace
