/*
 * Renders one still of the fractal for each model number from 0 to 7 and keeps the results until
 * the size or the look changes. A request is compared with what the kept pictures were made from,
 * and only a difference starts the engine, once per model. The engine delivers palette indices
 * through a callback, which writes them as colors into that model's pixel vector.
 */
#include "ui/model_pictures.h"

#include <cstring>

#include "core/saver_run.h"

namespace {

struct PictureTarget {
  std::vector<uint32_t>* pixels;
  uint32_t width;
  const uint32_t* palette;
};

void toPicture(void* context, const uint8_t* indices, uint32_t pitch, uint32_t firstRow, uint32_t rows,
               uint32_t firstColumn, uint32_t columns) {
  const PictureTarget& t = *static_cast<const PictureTarget*>(context);
  for (uint32_t y = firstRow; y < firstRow + rows; ++y) {
    for (uint32_t x = firstColumn; x < firstColumn + columns; ++x) {
      (*t.pixels)[static_cast<size_t>(y) * t.width + x] = t.palette[indices[static_cast<size_t>(y) * pitch + x]];
    }
  }
}

// The model is left out because all eight are drawn whatever the choice, so picking another one
// costs no redraw.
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
  RunOptions options;
  options.shape = ViewShape::Fit;
  options.adaptThreads = false;
  for (uint32_t m = 0; m < 8; ++m) {
    SaverSettings s = settings;
    s.model = m;
    std::vector<uint32_t>& out = pictures.pixels[m];
    out.assign(static_cast<size_t>(width) * height, 0);
    // The frame the saver shows first when its animation starts at 0 ms.
    SaverRun run;
    // A run that fails to start leaves its picture at the zeros assigned above. As made is already
    // true, it is not tried again until the size or look changes.
    if (!startRun(run, s, options, 0, 0)) continue;
    PictureTarget target{&out, width, run.palette};
    RunScreen screen;
    reshapeScreen(run, screen, width, height, ScreenBuffer{}, ScreenPixels{toPicture, &target});
    drawScreen(run, screen, frameParameter(run, 0, 0));
    stopRun(run);
  }
  return true;
}
