#pragma once
// --map: the parameter map of the render's settings (core/parameter_map.h),
// its model and limit counted with each pixel a value of c and z(0) = 0, in
// the colors of its palette, the animation's path drawn over it or not, as an
// 8-bit palette PNG. The picture's colors are the PNG's palette, in the order
// they first appear, so the PNG holds its pixels exactly.
#include <cstdint>
#include <string>
#include <vector>

#include "core/saver_settings.h"
#include "tools/render/output_file.h"
#include "tools/render/render_options.h"

struct MapPicture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> indices;  // height rows of width bytes, the top row first
  uint32_t palette[256] = {};    // 0x00RRGGBB
  uint32_t colors = 0;           // palette entries used
};

enum class MapDrawn { Drawn, TooManyColors, OutOfMemory };

// Draws the map at the options' size on at most `threads` threads, its path
// seeded from --seed as the frames' is. A one-line reason in `error` where
// the picture has more colors than a palette holds (a limit of 255 whose 256
// colors all show, and the path's color beside them: bad input), or where
// memory runs out.
MapDrawn drawMapPicture(const RenderOptions& o, const SaverSettings& settings, uint32_t threads, MapPicture& picture,
                        std::string& error);

// The picture as a PNG into the open output; false with "cannot write NAME: cause".
bool writeMapPicture(const MapPicture& picture, OutputFile& file, std::string& error);
