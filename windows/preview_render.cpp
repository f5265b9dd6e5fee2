#include "windows/preview_render.h"

#include <mmsystem.h>

#include "core/animation.h"
#include "core/frame_palette.h"
#include "core/saver_settings.h"
#include "engine/renderer.h"
#include "engine/view.h"
#include "windows/frame_clock.h"
#include "windows/mode_engine.h"
#include "windows/render_context.h"
#include "windows/render_thread.h"

static_assert(sizeof(PreviewBitmapInfo) == 40 + 256 * 4);

namespace {

struct PreviewTarget {
  HDC memory;      // holds the DIB section
  uint8_t* pixels; // the DIB's bits: the frame buffer
  uint32_t width;
  uint32_t height;
};

void showFrame(const PreviewTarget& target) {
  HWND window = renderContext.mainWindow;
  HDC screen = GetDC(window);
  if (!screen) return;  // the window may already be gone
  BitBlt(screen, 0, 0, static_cast<int>(target.width), static_cast<int>(target.height), target.memory, 0, 0,
         SRCCOPY);
  ReleaseDC(window, screen);
}

// At most 60 frames a second: the preview is a small picture beside the
// settings window and must not keep a core busy. A stop request waits at most
// the rest of one frame's sleep.
void runFrames(const PreviewTarget& target, const ParameterPath& path) {
  const uint32_t pitch = previewRowStride(target.width);
  if (renderStopRequested()) return;
  FrameClock clock;
  startFrameClock(clock);
  for (;;) {
    const JuliaParameter c = animationAt(path, timeGetTime());
    renderFrame(modeEngine, target.pixels, pitch, c.re, c.im);
    if (renderStopRequested()) break;
    showFrame(target);
    if (renderStopRequested()) break;
    waitForNextFrame(clock);
    if (renderStopRequested()) break;
  }
  stopFrameClock(clock);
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

DWORD WINAPI previewRenderThread(void*) {
  useProcessFloatingPoint();
  const uint32_t width = modeEngine.width, height = modeEngine.height;
  if (width == 0 || height == 0) return 0;  // a window without pixels gets no DIB

  uint32_t palette[PaletteSize];
  framePalette(palette, settings);
  PreviewBitmapInfo info;
  fillPreviewBitmapInfo(info, width, height, palette);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits,
                                 nullptr, 0);
  if (!dib) return 0;
  HDC memory = CreateCompatibleDC(nullptr);
  SelectObject(memory, dib);

  const ParameterPath path = startAnimation(modeEngine, timeGetTime());

  if (bits) runFrames(PreviewTarget{memory, static_cast<uint8_t*>(bits), width, height}, path);
  DeleteDC(memory);
  DeleteObject(dib);
  return 0;
}
