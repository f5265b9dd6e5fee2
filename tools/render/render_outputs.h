#pragma once
// The files of one run and their writers. --raw and --rgb take every frame a
// band of rows at a time, --gif and --video every frame whole, --png the
// frame the run ends on.
#include <cstdint>
#include <string>
#include <vector>

#include "media/gif_writer.h"
#include "media/png_writer.h"
#include "media/video_writer.h"
#include "tools/render/output_file.h"
#include "tools/render/render_options.h"

struct Outputs {
  OutputFile raw, rgb, png, gif, video;
  PngWriter pngWriter;
  GifWriter gifWriter;
  VideoWriter videoWriter;
  bool pngOpen = false, gifOpen = false, videoOpen = false;
  const uint32_t* palette = nullptr;  // 256 colors 0x00RRGGBB
  uint32_t width = 0;
  std::vector<uint8_t> rgbRow;
};

// Finds where every output goes, refuses two names for one file, then opens
// them: the temporary files first, before any pipe or device, so that a
// refusal has touched neither. False with a one-line reason: bad input, and
// nothing written yet.
bool openOutputs(const RenderOptions& o, const uint32_t* palette, Outputs& out, std::string& error);

// Whether any output takes every frame.
bool takesEveryFrame(const Outputs& out);
// Whether any output takes frames whole.
bool takesWholeFrames(const Outputs& out);

// `count` rows of a frame, in order, to the raw and RGB outputs, and to the
// picture when it is the run's last frame.
bool writeFrameRows(Outputs& out, const uint8_t* rows, uint32_t pitch, uint32_t count, bool lastFrame,
                    std::string& error);

// A whole frame to the clips.
bool writeClipFrame(Outputs& out, const uint8_t* pixels, uint32_t pitch, std::string& error);

// Finishes every writer, then puts every file in place; false at the first failure.
bool commitOutputs(Outputs& out, std::string& error);

// Abandons the writers and removes the temporary files.
void discardOutputs(Outputs& out);
