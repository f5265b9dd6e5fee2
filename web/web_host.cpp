#include "web/web_host.h"

#include <cstring>

#include "core/animation.h"
#include "core/snapshot_reader.h"
#include "engine/model_info.h"
#include "gradient/gradient_input.h"

namespace {

// Palette indices to canvas pixels, on the drawing threads: each call a piece
// of rows and columns no other thread touches.
void toCanvas(void* context, const uint8_t* indices, uint32_t pitch, uint32_t firstRow, uint32_t rows,
              uint32_t firstColumn, uint32_t columns) {
  WebHost& host = *static_cast<WebHost*>(context);
  const uint32_t* palette = host.rgbaPalette;
  for (uint32_t r = firstRow; r < firstRow + rows; ++r) {
    const uint8_t* from = indices + static_cast<size_t>(r) * pitch + firstColumn;
    uint32_t* to = host.rgba.data() + static_cast<size_t>(r) * host.width + firstColumn;
    for (uint32_t k = 0; k < columns; ++k) to[k] = palette[from[k]];
  }
}

// 0x00RRGGBB to the bytes R, G, B, 255 of a little-endian word.
uint32_t canvasPixel(uint32_t rgb) {
  return 0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
}

}  // namespace

bool startWebRun(WebHost& host, const PageState& state, uint32_t threads, uint32_t nowMs, uint64_t nowUs) {
  stopWebRun(host);
  host.state = state;
  host.mostThreads = threads == 0 ? 1 : threads;
  RunOptions options;
  options.shape = ViewShape::Fit;
  // requestAnimationFrame paces the page.
  options.framePeriodUs = 0;
  options.maxThreads = state.threads != 0 && state.threads < host.mostThreads ? state.threads : host.mostThreads;
  // Threads asked for by name draw every frame; else as few as hold the rate.
  options.adaptThreads = state.threads == 0;
  options.ending = RunEnding::CloseOnly;
  options.fixedC = state.fixedC;
  options.c = state.c;
  if (!startRun(host.run, state.settings, options, nowMs, nowUs)) {
    host.message = "out of memory";
    return false;
  }
  // The path's phases come from the seed, whatever the page's clock said.
  host.run.path = startAnimation(setupView(host.run.params, 1, 1), state.seed);
  for (int i = 0; i < 256; ++i) host.rgbaPalette[i] = canvasPixel(host.run.palette[i]);
  host.running = true;
  if (host.width != 0 && host.height != 0) reshapeWebScreen(host, host.width, host.height);
  return true;
}

void stopWebRun(WebHost& host) {
  if (!host.running) return;
  stopRun(host.run);
  host.running = false;
}

void reshapeWebScreen(WebHost& host, uint32_t width, uint32_t height) {
  host.width = width;
  host.height = height;
  host.rgba.assign(static_cast<size_t>(width) * height, 0xFF000000u);
  if (!host.running) return;
  reshapeScreen(host.run, host.screen, width, height, ScreenBuffer{}, ScreenPixels{toCanvas, &host});
  if (host.state.hasView && width != 0 && height != 0) {
    const PlaneRectangle shown = fitRectangle(host.state.view, width, height);
    setViewRectangle(host.screen.engine, shown.xMin, shown.xMax, shown.yMin, shown.yMax);
  }
}

void drawWebFrame(WebHost& host, uint32_t nowMs, uint64_t nowUs) {
  if (!host.running) return;
  const JuliaParameter c = frameParameter(host.run, nowMs, nowUs);
  drawScreen(host.run, host.screen, c);
  frameDone(host.run, nowUs);
}

bool buildShownRecord(WebHost& host) {
  if (!host.running || !host.screen.shown) {
    host.message = "no frame has been drawn yet";
    return false;
  }
  const SnapshotFrame frame = shownFrame(host.run, host.screen);
  const SnapshotLayout layout = buildSnapshotRecord(host.record, frame.cRe, frame.cIm, modelInfo(frame.model), frame.it,
                                                    frame.view, *frame.gradient);
  host.recordSize = layout.size;
  return true;
}

bool stateFromSnapshot(WebHost& host, const uint8_t* bytes, size_t size, PageState& out) {
  SnapshotContents contents;
  std::string why;
  if (size > SnapshotMaxSize) {
    host.message = "longer than any snapshot file";
    return false;
  }
  if (!readSnapshotRecord(bytes, size, contents, why)) {
    host.message = why;
    return false;
  }
  PageState s = out;
  s.settings.model = contents.model;
  s.settings.it = contents.it;
  s.settings.cols1 = contents.gradient;
  s.fixedC = true;
  s.c = JuliaParameter{contents.cRe, contents.cIm};
  s.hasView = true;
  s.view = PlaneRectangle{contents.xMin, contents.xMax, contents.yMin, contents.yMax};
  out = s;
  return true;
}

bool stateWithGradientFile(WebHost& host, const uint8_t* bytes, size_t size, PageState& out) {
  if (size > GradientFileLimit) {
    host.message = "longer than " + std::to_string(GradientFileLimit) + " bytes, the most a gradient file holds";
    return false;
  }
  Gradient g;
  std::string why;
  if (!readGradientFile(bytes, size, g, why)) {
    host.message = why;
    return false;
  }
  out.settings.cols1 = g;
  return true;
}
