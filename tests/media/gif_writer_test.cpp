// The GIF writer, checked by reading its files back with giflib: the frames' indices, the
// global color table, the loop extension and the cumulative-rounding delays.
#include "media/gif_writer.h"
#include "tests/media/decoded_media.h"
#include "tests/support/scratch_folder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string tempPath(const std::string& name) { return scratchFolder() + name; }

using Palette = std::array<uint32_t, 256>;

// Distinct colors whose red, green and blue all differ, so a swapped channel shows.
Palette distinctPalette() {
  Palette p{};
  for (uint32_t i = 0; i < 256; ++i) p[i] = i << 16 | ((i * 37 + 11) & 0xFF) << 8 | ((i * 101 + 7) & 0xFF);
  return p;
}

uint32_t pitchOf(uint32_t width) { return (width + 3) & ~3u; }

// A frame whose rows and columns all differ, with bytes past the width that must not be shown.
std::vector<uint8_t> patternFrame(uint32_t width, uint32_t height, uint32_t f) {
  const uint32_t pitch = pitchOf(width);
  std::vector<uint8_t> frame(static_cast<size_t>(pitch) * height, 0xEE);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x)
      frame[y * pitch + x] = static_cast<uint8_t>(x * 7 + y * 31 + f * 101 + (x * y) % 13);
  }
  return frame;
}

struct GifCase {
  uint32_t width, height, fps;
  std::vector<int> delays;  // one a frame, in centiseconds
};

// round(100*(f+1)/fps) - round(100*f/fps), worked out by hand.
const GifCase gifCases[] = {
    {37, 21, 30, {3, 4, 3, 3, 4, 3}},
    {64, 48, 24, {4, 4, 5, 4, 4, 4}},  // frame 3 starts at 12.5 cs, rounded up
    {1, 1, 50, {2, 2, 2}},
    {5, 3, 60, {2, 1, 2, 2}},
};

std::string firstBytes(const std::string& path, size_t count) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

TEST(GifWriterTest, FramesPaletteLoopAndDelaysReadBack) {
  const Palette palette = distinctPalette();
  for (const GifCase& c : gifCases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.fps) + " fps");
    const std::string path = tempPath("clip.tmp");
    const uint32_t frameCount = static_cast<uint32_t>(c.delays.size());
    std::vector<std::vector<uint8_t>> frames;
    for (uint32_t f = 0; f < frameCount; ++f) frames.push_back(patternFrame(c.width, c.height, f));

    GifWriter w;
    std::string error;
    ASSERT_TRUE(openGifWriter(w, path, c.width, c.height, palette.data(), c.fps, error)) << error;
    for (const auto& frame : frames) ASSERT_TRUE(writeGifFrame(w, frame.data(), pitchOf(c.width), error)) << error;
    ASSERT_TRUE(closeGifWriter(w, error)) << error;

    // Loop counts and delays are GIF89a features.
    EXPECT_EQ(firstBytes(path, 6), "GIF89a");
    GifFileType* gif = readGif(path, error);
    ASSERT_NE(gif, nullptr) << error;
    EXPECT_EQ(gif->SWidth, static_cast<int>(c.width));
    EXPECT_EQ(gif->SHeight, static_cast<int>(c.height));
    ASSERT_NE(gif->SColorMap, nullptr);
    ASSERT_EQ(gif->SColorMap->ColorCount, 256);
    for (int i = 0; i < 256; ++i) {
      const GifColorType& color = gif->SColorMap->Colors[i];
      EXPECT_EQ(static_cast<uint32_t>(color.Red << 16 | color.Green << 8 | color.Blue), palette[i]) << "entry " << i;
    }
    ASSERT_EQ(gif->ImageCount, static_cast<int>(frameCount));
    EXPECT_TRUE(loopsForever(gif->SavedImages[0]));
    for (uint32_t f = 0; f < frameCount; ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      const SavedImage& image = gif->SavedImages[f];
      EXPECT_EQ(image.ImageDesc.Left, 0);
      EXPECT_EQ(image.ImageDesc.Top, 0);
      ASSERT_EQ(image.ImageDesc.Width, static_cast<int>(c.width));
      ASSERT_EQ(image.ImageDesc.Height, static_cast<int>(c.height));
      EXPECT_FALSE(image.ImageDesc.Interlace);
      EXPECT_EQ(image.ImageDesc.ColorMap, nullptr);  // the global table serves every frame
      for (uint32_t y = 0; y < c.height; ++y) {
        const uint8_t* written = frames[f].data() + y * pitchOf(c.width);
        const uint8_t* read = image.RasterBits + y * c.width;
        ASSERT_EQ(std::vector<uint8_t>(read, read + c.width), std::vector<uint8_t>(written, written + c.width))
            << "row " << y;
      }
      GraphicsControlBlock control{};
      ASSERT_EQ(DGifSavedExtensionToGCB(gif, static_cast<int>(f), &control), GIF_OK);
      EXPECT_EQ(control.DelayTime, c.delays[f]);
      EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
    }
    DGifCloseFile(gif, nullptr);
  }
}

TEST(GifWriterTest, AbandonLeavesNothingOpen) {
  const Palette palette = distinctPalette();
  const std::vector<uint8_t> frame = patternFrame(37, 21, 0);
  GifWriter w;
  std::string error;
  ASSERT_TRUE(openGifWriter(w, tempPath("abandoned.gif"), 37, 21, palette.data(), 30, error)) << error;
  ASSERT_TRUE(writeGifFrame(w, frame.data(), pitchOf(37), error)) << error;
  abandonGifWriter(w);  // LeakSanitizer checks that giflib's state and the file went with it
  EXPECT_EQ(w.gif, nullptr);
  EXPECT_EQ(w.file, nullptr);
}

struct BadOpen {
  const char* what;
  std::string path;
  uint32_t width, height, fps;
};

TEST(GifWriterTest, BadOpenFailsWithAReason) {
  const Palette palette = distinctPalette();
  const std::string fine = tempPath("never.gif");
  const BadOpen cases[] = {
      {"folder missing", tempPath("no-such-folder/clip.gif"), 37, 21, 30},
      {"no width", fine, 0, 21, 30},
      {"no height", fine, 37, 0, 30},
      {"too wide for GIF", fine, 65536, 21, 30},
      {"no frame rate", fine, 37, 21, 0},
  };
  std::filesystem::remove(fine);
  for (const BadOpen& c : cases) {
    SCOPED_TRACE(c.what);
    GifWriter w;
    std::string error;
    EXPECT_FALSE(openGifWriter(w, c.path, c.width, c.height, palette.data(), c.fps, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(w.gif, nullptr);
    EXPECT_EQ(w.file, nullptr);
    EXPECT_FALSE(std::filesystem::exists(c.path));
  }
}

}  // namespace
