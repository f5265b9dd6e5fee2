#include "tools/render/map_output.h"

#include <memory>
#include <new>
#include <unordered_map>

#include "core/parameter_map.h"
#include "engine/render_pool.h"
#include "media/png_writer.h"

namespace {

KernelPath kernelsOf(KernelChoice choice) {
  if (choice == KernelChoice::Pair) return KernelPath::SinglePrecision;
  if (choice == KernelChoice::Scalar) return KernelPath::Scalar;
  return KernelPath::Auto;
}

// The colors of `rgb` as indices into a palette of them, in the order they
// first appear; false where there are more than 256.
bool toPalette(const std::vector<uint32_t>& rgb, MapPicture& picture) {
  std::unordered_map<uint32_t, uint8_t> index;
  uint32_t last = 0;
  uint8_t lastIndex = 0;
  bool any = false;
  for (size_t k = 0; k < rgb.size(); ++k) {
    const uint32_t color = rgb[k];
    if (!any || color != last) {
      const auto found = index.find(color);
      if (found != index.end()) {
        lastIndex = found->second;
      } else {
        if (picture.colors == 256) return false;
        lastIndex = static_cast<uint8_t>(picture.colors);
        picture.palette[picture.colors++] = color;
        index.emplace(color, lastIndex);
      }
      last = color;
      any = true;
    }
    picture.indices[k] = lastIndex;
  }
  return true;
}

}  // namespace

MapDrawn drawMapPicture(const RenderOptions& o, const SaverSettings& settings, uint32_t threads, MapPicture& picture,
                        std::string& error) {
  picture = MapPicture{};
  picture.width = o.width;
  picture.height = o.height;
  const size_t pixels = static_cast<size_t>(o.width) * o.height;
  try {
    std::vector<uint32_t> rgb(pixels);
    picture.indices.resize(pixels);
    const std::unique_ptr<RenderPool, void (*)(RenderPool*)> pool(threads > 1 ? createRenderPool(threads) : nullptr,
                                                                   [](RenderPool* p) {
                                                                     if (p != nullptr) destroyRenderPool(p);
                                                                   });
    renderParameterMapPicture(settings, o.width, o.height, o.seed, o.mapPath, o.mapPathColor, rgb.data(),
                              kernelsOf(o.kernel), pool.get());
    if (!toPalette(rgb, picture)) {
      error = "cannot write " + o.mapFile +
              ": the map and its path have more than the 256 colors a PNG palette holds (give --no-map-path, "
              "a --map-path-color of the gradient, or a lower --iterations)";
      return MapDrawn::TooManyColors;
    }
  } catch (const std::bad_alloc&) {
    error = "cannot write " + o.mapFile + ": out of memory";
    return MapDrawn::OutOfMemory;
  }
  return MapDrawn::Drawn;
}

bool writeMapPicture(const MapPicture& picture, OutputFile& file, std::string& error) {
  PngWriter writer;
  const bool ok = openPngWriter(writer, file.stream, picture.width, picture.height, picture.palette) &&
                  writePngRows(writer, picture.indices.data(), picture.width, picture.height);
  // Closed once opened, whatever happened since.
  const bool closed = writer.png == nullptr || closePngWriter(writer);
  if (ok && closed) return true;
  error = cannotWrite(file) + ": " + writer.failure;
  return false;
}
