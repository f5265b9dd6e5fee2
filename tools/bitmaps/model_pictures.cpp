#include "tools/bitmaps/model_pictures.h"

#include <cmath>

#include "engine/renderer.h"
#include "engine/view.h"
#include "gradient/gradient.h"
#include "core/palette_table.h"
#include "core/engine_params.h"
#include "core/saver_settings.h"

// Models 5, 6 and 7 are shown where their sets wind into spirals of three,
// seven and two arms.
const ModelPicture modelPictures[8] = {
    {0, 0.0f, 0.05f, 45, 32},
    {1, -0.05f, 0.05f, 45, 32},
    {2, 0.05f, 0.05f, 45, 32},
    {3, 0.05f, 0.05f, 45, 32},
    {4, 0.05f, 0.05f, 45, 32},
    {5, 0.15f, 0.35f, 45, 32},
    {6, 0.15f, 0.2f, 45, 32},
    {7, 0.2f, 0.4f, 45, 32},
};

namespace {

// The pictures show the classic 4:3 region, as they always have.
void renderFrameOf(const ModelPicture& picture, uint32_t width, uint32_t height, uint8_t* pixels) {
  SaverSettings s;
  s.model = picture.model;
  s.zoom = picture.zoom;
  s.it = picture.it;
  renderFrame(setupView(engineParamsFrom(s, ViewShape::Classic), width, height), pixels, width, picture.cRe,
              picture.cIm);
}

Gradient iconGradient() {
  Gradient g = defaultGradient();
  g.startColor = 0x000820;
  g.endColor = 0xFFFFF0;
  g.stopCount = 3;
  g.stops[0] = GradientStop{0x1040B0, 0.08f};
  g.stops[1] = GradientStop{0x20A0E0, 0.2f};
  g.stops[2] = GradientStop{0xFFA020, 0.45f};
  return g;
}

constexpr ModelPicture IconFrame = {5, 0.15f, 0.35f, 52, 32};
constexpr uint32_t IconRenderSize = 192;  // a multiple of every icon size asked for

uint32_t channel(uint32_t color, int shift) { return (color >> shift) & 0xFF; }

// Averages the samples of one icon pixel that fall inside the disc; alpha is
// the share that does.
uint32_t iconPixel(const std::vector<uint32_t>& colors, uint32_t x0, uint32_t y0, uint32_t step) {
  const double radius = IconRenderSize / 2.0 - 0.5;
  const double centre = IconRenderSize / 2.0;
  uint32_t inside = 0, red = 0, green = 0, blue = 0;
  for (uint32_t y = y0; y < y0 + step; ++y)
    for (uint32_t x = x0; x < x0 + step; ++x) {
      const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
      if (dx * dx + dy * dy > radius * radius) continue;
      const uint32_t c = colors[y * IconRenderSize + x];
      ++inside;
      red += channel(c, 16);
      green += channel(c, 8);
      blue += channel(c, 0);
    }
  if (inside == 0) return 0;
  const uint32_t alpha = (inside * 255 + step * step / 2) / (step * step);
  const uint32_t half = inside / 2;
  return alpha << 24 | ((red + half) / inside) << 16 | ((green + half) / inside) << 8 | (blue + half) / inside;
}

}  // namespace

std::vector<uint8_t> renderModelPicture(const ModelPicture& picture) {
  std::vector<uint8_t> pixels(PictureSize * PictureSize);
  renderFrameOf(picture, PictureSize, PictureSize, pixels.data());
  return pixels;
}

void modelPictureColors(const ModelPicture& picture, uint32_t colors[256]) {
  buildPaletteTable(colors, picture.it, defaultGradient());
}

std::vector<IconImage> renderIconImages(const std::vector<uint32_t>& sizes) {
  std::vector<uint8_t> indices(IconRenderSize * IconRenderSize);
  renderFrameOf(IconFrame, IconRenderSize, IconRenderSize, indices.data());
  uint32_t palette[256];
  buildPaletteTable(palette, IconFrame.it, iconGradient());
  std::vector<uint32_t> colors(indices.size());
  for (size_t i = 0; i < indices.size(); ++i) colors[i] = palette[indices[i]];

  std::vector<IconImage> images;
  for (uint32_t size : sizes) {
    const uint32_t step = IconRenderSize / size;
    IconImage image{size, std::vector<uint32_t>(size * size)};
    for (uint32_t y = 0; y < size; ++y)
      for (uint32_t x = 0; x < size; ++x) image.pixels[y * size + x] = iconPixel(colors, x * step, y * step, step);
    images.push_back(std::move(image));
  }
  return images;
}
