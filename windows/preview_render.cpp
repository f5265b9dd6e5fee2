#include "windows/preview_render.h"

#include "core/saver_run.h"
#include "windows/clocks.h"

static_assert(sizeof(PreviewBitmapInfo) == 40 + 256 * 4);

namespace {

struct PreviewTarget {
  HDC memory;  // holds the DIB section
  uint32_t width;
  uint32_t height;
};

void showFrame(const PreviewTarget& target, HWND window) {
  HDC screen = GetDC(window);
  if (!screen) return;  // the window may already be gone
  BitBlt(screen, 0, 0, static_cast<int>(target.width), static_cast<int>(target.height), target.memory, 0, 0,
         SRCCOPY);
  ReleaseDC(window, screen);
}

// At most 60 frames a second, on the run's frame schedule: the preview is a
// small picture beside the settings window and must not keep a core busy. A
// stop request waits at most the rest of one frame's sleep.
void runFrames(const PreviewFrames& f, const PreviewTarget& target, RunScreen& screen) {
  SaverRun& run = *f.job.run;
  const RenderThread& thread = *f.job.thread;
  if (renderStopRequested(thread)) return;
  TimerResolution timer;
  raiseTimerResolution(timer);
  for (;;) {
    const JuliaParameter c = frameParameter(run, animationClockMs(), frameClockUs());
    drawScreen(run, screen, c);
    if (renderStopRequested(thread)) break;
    showFrame(target, f.window);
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
  const uint32_t width = frames.width, height = frames.height;
  if (width == 0 || height == 0) return 0;  // a window without pixels gets no DIB
  SaverRun& run = *frames.job.run;

  PreviewBitmapInfo info;
  fillPreviewBitmapInfo(info, width, height, run.palette);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits,
                                 nullptr, 0);
  if (!dib) return 0;
  HDC memory = CreateCompatibleDC(nullptr);
  SelectObject(memory, dib);

  if (bits) {
    // The DIB's bits are the frame, bottom-up: row 0 (yMin) at the bottom.
    RunScreen screen;
    reshapeScreen(run, screen, width, height,
                  ScreenBuffer{static_cast<uint8_t*>(bits), previewRowStride(width), true});
    runFrames(frames, PreviewTarget{memory, width, height}, screen);
  }
  DeleteDC(memory);
  DeleteObject(dib);
  return 0;
}
