#pragma once
// The parameter map of a model: the recurrence counted with each pixel a value
// of c and the start value z(0) fixed, by default at 0 (the engine's other
// setting of the pixel-to-z flag). Its bounded points are the values of c
// whose orbits stay bounded; the explorer shows it to choose c, and it is a
// picture of its own (an index frame, or colors with the animation's path
// drawn over it). Platform-free.
//
// A tool that wants the map as a picture (vorlith-render) calls
// renderParameterMapPicture; the steps it takes are below for a host that keeps
// the map (makeParameterMap, drawParameterMap, parameterMapPicture with a
// PathTrace from core/parameter_map_path.h to draw the path, or null).
#include <cstdint>
#include <vector>

#include "core/palette_table.h"
#include "core/saver_settings.h"
#include "engine/render_pool.h"
#include "engine/view.h"

struct PathTrace;

// The square of the plane centred at 0, of half extent `halfExtent`, that a
// map shows before it is fitted to its frame.
PlaneRectangle parameterMapSquare(double halfExtent);

// The half extent that shows the whole path (its amplitudes) at half the map's
// extent, and never less than the finest structure of models 0..4 about 0.
double parameterMapHalfExtent(uint32_t model, const ParameterPath& path);

struct ParameterMap {
  EngineState engine{};          // pixel-to-z 0, the map's view at its size
  JuliaParameter start{};        // z(0) of every pixel
  std::vector<uint8_t> indices;  // engine.height rows of `pitch` bytes, row 0 at yMin (the top)
  uint32_t pitch = 0;
  bool drawn = false;
};

// A width x height map of the parameters' model and limit (their kernels, too)
// over `region`, grown along one axis for square pixels (fitRectangle); z(0)
// is `start`. Nothing is counted yet.
ParameterMap makeParameterMap(const EngineParams& params, uint32_t width, uint32_t height,
                              const PlaneRectangle& region, JuliaParameter start = JuliaParameter{0, 0});

// Counts the map's frame: on the pool's threads (at most `threads`, 0: all),
// or on the calling thread where the pool is null.
void drawParameterMap(ParameterMap& map, RenderPool* pool = nullptr, uint32_t threads = 0);

// The c the engine counted pixel (column, row) of the map at, bit for bit: a
// computed row's f32 value of its y (the bottom row of an even height lies at
// yMax), the column's f32 value of its x.
JuliaParameter mapPixelParameter(const EngineState& map, uint32_t column, uint32_t row);

// Where c lies on the map, in pixels from the map's top left (column 0 at
// xMin, row 0 at yMin): mapPixelParameter's inverse, unrounded.
struct MapPoint {
  double x, y;
};
MapPoint mapPointOf(const EngineState& map, JuliaParameter c);

// The map's colors, width * height pixels 0x00RRGGBB row by row from the top:
// each index through `palette` (framePalette of the settings), and where
// `path` is given its points joined by lines of `pathColor`.
void parameterMapPicture(const ParameterMap& map, const uint32_t palette[PaletteSize], const PathTrace* path,
                         uint32_t pathColor, uint32_t* rgb);

// The map of the settings' model and limit as the explorer shows it full size
// on a width x height screen: over the region that holds the settings' path
// (its phases seeded from seedMs, as the animation's are), in the colors of
// the settings' palette, the path drawn in pathColor where withPath is set.
// `rgb`: width * height pixels, row by row from the top (yMin). The map is
// counted on the pool where one is given.
void renderParameterMapPicture(const SaverSettings& settings, uint32_t width, uint32_t height, uint32_t seedMs,
                               bool withPath, uint32_t pathColor, uint32_t* rgb,
                               KernelPath kernels = KernelPath::Auto, RenderPool* pool = nullptr);
