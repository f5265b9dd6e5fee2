#pragma once
// The files of one run and their writers. --raw, --rgb and --png take a frame
// whole or a band of rows at a time (frames too large to hold a few of),
// --gif and --video every frame whole. What a whole frame becomes for the
// outputs (its colors, its GIF bytes, its video picture) is made on the
// thread that drew it (FrameProducts); the writes happen in frame order.
#include <cstdint>
#include <string>
#include <vector>

#include "media/gif_writer.h"
#include "media/png_writer.h"
#include "media/video_module.h"
#include "tools/render/output_file.h"
#include "tools/render/render_options.h"

struct Outputs {
  OutputFile raw, rgb, png, gif, video;
  OutputFile map;  // --map: written whole once the frames are (map_output.h)
  PngWriter pngWriter;
  GifWriter gifWriter;
  const VideoModule* videoModule = nullptr;  // loaded for --video alone
  VideoWriter videoWriter;
  bool pngOpen = false, gifOpen = false, videoOpen = false;
  const uint32_t* palette = nullptr;  // 256 colors 0x00RRGGBB
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t fps = 0;
  std::vector<uint8_t> rgbRow;
  // --rgb: each palette color's red, green and blue bytes and one more, so a
  // pixel is one four-byte copy (the next pixel's copy overwrites the fourth).
  uint8_t rgbColors[256][4] = {};
};

// Finds where every output goes, refuses two names for one file, then opens
// them: the temporary files first, before any pipe or device, so that a
// refusal has touched neither. `videoModule` is the MP4 writer where --video
// is given. False with a one-line reason: bad input, and nothing written yet.
bool openOutputs(const RenderOptions& o, const uint32_t* palette, const VideoModule* videoModule, Outputs& out,
                 std::string& error);

// Whether any output takes every frame.
bool takesEveryFrame(const Outputs& out);
// Whether any output takes frames whole.
bool takesWholeFrames(const Outputs& out);

// `count` rows of a frame, in order, to the raw and RGB outputs, and to the
// picture when it is the run's last frame.
bool writeFrameRows(Outputs& out, const uint8_t* rows, uint32_t pitch, uint32_t count, bool lastFrame,
                    std::string& error);

// What a drawing thread keeps to make products: a GIF compressor of its own.
struct FrameMaker {
  GifFrameEncoder gif;  // stays where it was opened
  bool gifOpen = false;
};

// What a whole frame becomes for the outputs besides its indices.
struct FrameProducts {
  std::vector<uint8_t> rgb;  // --rgb: H rows of W*3 bytes
  std::vector<uint8_t> gif;  // --gif: the frame's compressed bytes
  VideoPicture video;        // --video: the frame in yuv420p
  bool videoOpen = false;
};

bool openFrameMaker(const Outputs& out, FrameMaker& maker, std::string& error);
void closeFrameMaker(FrameMaker& maker);
bool openFrameProducts(const Outputs& out, FrameProducts& products, std::string& error);
void closeFrameProducts(const Outputs& out, FrameProducts& products);

// Frame number `frame` of the clip: its products, on the calling thread. Safe
// on several threads at once, each with its own maker and products.
bool makeFrameProducts(const Outputs& out, FrameMaker& maker, uint32_t frame, const uint8_t* indices, uint32_t pitch,
                       FrameProducts& products, std::string& error);

// The next frame of the clip, whole, to every output that takes it: its
// indices, and its products as makeFrameProducts made them.
bool writeWholeFrame(Outputs& out, const uint8_t* indices, uint32_t pitch, FrameProducts& products, bool lastFrame,
                     std::string& error);

// Finishes every writer, then puts every file in place; false at the first failure.
bool commitOutputs(Outputs& out, std::string& error);

// Abandons the writers and removes the temporary files.
void discardOutputs(Outputs& out);
