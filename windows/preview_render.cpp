#include "windows/preview_render.h"

#include "core/saver_run.h"
#include "windows/clocks.h"
#include "windows/palette_dib.h"

static_assert(sizeof(PreviewBitmapInfo) == 40 + 256 * 4);

namespace {

// At most 60 frames a second, on the run's frame schedule: the preview is a
// small picture beside the settings window and must not keep a core busy. A
// stop request waits at most the rest of one frame's sleep.
void runFrames(const PreviewFrames& f, const PaletteDib& dib, RunScreen& screen) {
  SaverRun& run = *f.job.run;
  const RenderThread& thread = *f.job.thread;
  if (renderStopRequested(thread)) return;
  TimerResolution timer;
  raiseTimerResolution(timer);
  for (;;) {
    const JuliaParameter c = frameParameter(run, animationClockMs(), frameClockUs());
    drawScreen(run, screen, c);
    if (renderStopRequested(thread)) break;
    showPaletteDib(dib, f.window, 0, 0);  // nothing where the window is already gone
    if (renderStopRequested(thread)) break;
    sleepMicroseconds(frameDone(run, frameClockUs()));
    if (renderStopRequested(thread)) break;
  }
  restoreTimerResolution(timer);
}

}  // namespace

uint32_t previewRowStride(uint32_t width) { return (width + 3) & ~3u; }

void fillPreviewBitmapInfo(PreviewBitmapInfo& info, uint32_t width, uint32_t height,
                           const uint32_t table[PaletteSize]) {
  info.header = BITMAPINFOHEADER{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = static_cast<LONG>(width);
  info.header.biHeight = static_cast<LONG>(height);  // positive: bottom-up rows
  info.header.biPlanes = 1;
  info.header.biBitCount = 8;
  info.header.biCompression = BI_RGB;
  info.header.biClrUsed = 256;
  for (int k = 0; k < PaletteSize; ++k) {
    // 0x00RRGGBB is the RGBQUAD byte order: blue, green, red, 0.
    info.colors[k].rgbBlue = static_cast<BYTE>(table[k]);
    info.colors[k].rgbGreen = static_cast<BYTE>(table[k] >> 8);
    info.colors[k].rgbRed = static_cast<BYTE>(table[k] >> 16);
    info.colors[k].rgbReserved = 0;
  }
}

DWORD WINAPI previewRenderThread(void* parameter) {
  useProcessFloatingPoint();
  const PreviewFrames& frames = *static_cast<const PreviewFrames*>(parameter);
  if (frames.width == 0 || frames.height == 0) return 0;  // a window without pixels gets no DIB
  SaverRun& run = *frames.job.run;
  // The DIB's bits are the frame, bottom-up: row 0 (yMin) at the bottom.
  PaletteDib dib;
  if (makePaletteDib(dib, frames.width, frames.height, false, run.palette)) {
    RunScreen screen;
    reshapeScreen(run, screen, frames.width, frames.height, ScreenBuffer{dib.bits, dib.stride, true});
    runFrames(frames, dib, screen);
  }
  releasePaletteDib(dib);
  return 0;
}
