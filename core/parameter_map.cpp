#include "core/parameter_map.h"

#include <cmath>

#include "core/animation.h"
#include "core/engine_params.h"
#include "core/frame_palette.h"
#include "core/parameter_map_path.h"
#include "engine/renderer.h"

namespace {

// With z(0) at 0 the bounded sets of models 0..4 lie within 0.3 of 0 and the
// counts' finest structure within about 0.5; the path's square is shown whole,
// at half the map's extent.
constexpr double SmallestHalfExtent = 0.5;
constexpr double PathMargin = 2.0;

void plotPoint(uint32_t* rgb, uint32_t width, uint32_t height, double x, double y, uint32_t color) {
  const double px = std::floor(x + 0.5);
  const double py = std::floor(y + 0.5);
  if (px < 0 || py < 0 || px >= width || py >= height) return;
  rgb[static_cast<size_t>(py) * width + static_cast<size_t>(px)] = color;
}

// A line of single pixels from a to b, clipped to the picture.
void plotLine(uint32_t* rgb, uint32_t width, uint32_t height, MapPoint a, MapPoint b, uint32_t color) {
  const double span = std::fmax(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
  // Points far outside are not walked to: a line that long leaves the picture.
  const double steps = std::fmin(std::ceil(span), 4.0 * (width + height));
  if (!(steps >= 1)) {
    plotPoint(rgb, width, height, a.x, a.y, color);
    return;
  }
  for (double i = 0; i <= steps; ++i) {
    plotPoint(rgb, width, height, a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps, color);
  }
}

}  // namespace

PlaneRectangle parameterMapSquare(double halfExtent) {
  return PlaneRectangle{-halfExtent, halfExtent, -halfExtent, halfExtent};
}

double parameterMapHalfExtent(uint32_t /*model*/, const ParameterPath& path) {
  const double reach = std::fmax(std::fabs(path.ampRe), std::fabs(path.ampIm)) * PathMargin;
  return std::fmax(SmallestHalfExtent, reach);
}

ParameterMap makeParameterMap(const EngineParams& params, uint32_t width, uint32_t height,
                              const PlaneRectangle& region, JuliaParameter start) {
  ParameterMap map;
  map.engine = setupView(params, width, height);
  map.engine.pixelToZ = 0;
  const PlaneRectangle shown = fitRectangle(region, width, height);
  setViewRectangle(map.engine, shown.xMin, shown.xMax, shown.yMin, shown.yMax);
  map.start = start;
  map.pitch = (width + 3) / 4 * 4;
  map.indices.assign(static_cast<size_t>(map.pitch) * height, 0);
  return map;
}

void drawParameterMap(ParameterMap& map, RenderPool* pool, uint32_t threads) {
  if (map.engine.width == 0 || map.engine.height == 0) return;
  if (pool != nullptr) {
    renderFrameOn(*pool, map.engine, map.indices.data(), map.pitch, map.start.re, map.start.im, threads, nullptr);
  } else {
    renderFrame(map.engine, map.indices.data(), map.pitch, map.start.re, map.start.im);
  }
  map.drawn = true;
}

JuliaParameter mapPixelParameter(const EngineState& map, uint32_t column, uint32_t row) {
  const ViewWindow& v = map.view;
  const float x = static_cast<float>(v.xMin + static_cast<double>(column) * v.dx);
  float y;
  if (row == 0) {
    y = static_cast<float>(v.yMin);
  } else if (row % 2 != 0 && row + 1 == map.height) {
    y = static_cast<float>(v.yMax);
  } else {
    y = static_cast<float>(v.yMin + static_cast<double>(row) * v.dy);
  }
  return JuliaParameter{x, y};
}

MapPoint mapPointOf(const EngineState& map, JuliaParameter c) {
  const ViewWindow& v = map.view;
  return MapPoint{(static_cast<double>(c.re) - v.xMin) / v.dx, (static_cast<double>(c.im) - v.yMin) / v.dy};
}

void parameterMapPicture(const ParameterMap& map, const uint32_t palette[PaletteSize], const PathTrace* path,
                         uint32_t pathColor, uint32_t* rgb) {
  const uint32_t w = map.engine.width;
  const uint32_t h = map.engine.height;
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* row = map.indices.data() + static_cast<size_t>(y) * map.pitch;
    for (uint32_t x = 0; x < w; ++x) rgb[static_cast<size_t>(y) * w + x] = palette[row[x]];
  }
  if (path == nullptr || path->points.empty()) return;
  MapPoint previous = mapPointOf(map.engine, path->points[0]);
  plotPoint(rgb, w, h, previous.x, previous.y, pathColor);
  for (size_t i = 1; i < path->points.size(); ++i) {
    const MapPoint next = mapPointOf(map.engine, path->points[i]);
    plotLine(rgb, w, h, previous, next, pathColor);
    previous = next;
  }
}

void renderParameterMapPicture(const SaverSettings& settings, uint32_t width, uint32_t height, uint32_t seedMs,
                               bool withPath, uint32_t pathColor, uint32_t* rgb, KernelPath kernels,
                               RenderPool* pool) {
  const EngineParams params = engineParamsFrom(settings, ViewShape::Fit, kernels);
  const ParameterPath path = startAnimation(setupView(params, 1, 1), seedMs);
  ParameterMap map =
      makeParameterMap(params, width, height, parameterMapSquare(parameterMapHalfExtent(settings.model, path)));
  drawParameterMap(map, pool);
  uint32_t palette[PaletteSize];
  framePalette(palette, settings);
  const PathTrace trace = withPath ? tracePath(path, settings.s_re, settings.s_im) : PathTrace{};
  parameterMapPicture(map, palette, withPath ? &trace : nullptr, pathColor, rgb);
}
