#include "ui/model_pictures.h"

#include <cstring>

#include "core/animation.h"
#include "core/engine_params.h"
#include "core/frame_palette.h"
#include "engine/renderer.h"

namespace {

bool sameLook(const SaverSettings& a, const SaverSettings& b) {
  return a.it == b.it && a.zoom == b.zoom && a.s_re == b.s_re && a.s_im == b.s_im && a.a_re == b.a_re &&
         a.a_im == b.a_im && std::memcmp(&a.cols1, &b.cols1, sizeof(Gradient)) == 0;
}

}  // namespace

bool updateModelPictures(ModelPictures& pictures, const SaverSettings& settings, uint32_t width, uint32_t height) {
  if (pictures.made && pictures.width == width && pictures.height == height && sameLook(pictures.madeFrom, settings)) {
    return false;
  }
  pictures.width = width;
  pictures.height = height;
  pictures.madeFrom = settings;
  pictures.made = true;
  uint32_t palette[PaletteSize];
  framePalette(palette, settings);
  const uint32_t pitch = (width + 3) & ~3u;
  std::vector<uint8_t> indices(static_cast<size_t>(pitch) * height);
  for (uint32_t m = 0; m < 8; ++m) {
    SaverSettings s = settings;
    s.model = m;
    const EngineState state = setupView(engineParamsFrom(s, ViewShape::Fit), width, height);
    // The frame the saver shows first when its animation starts at 0 ms.
    const JuliaParameter c = animationAt(startAnimation(state, 0), 0);
    if (width > 0 && height > 0) renderFrame(state, indices.data(), pitch, c.re, c.im);
    std::vector<uint32_t>& out = pictures.pixels[m];
    out.resize(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) out[y * width + x] = palette[indices[y * pitch + x]];
    }
  }
  return true;
}
