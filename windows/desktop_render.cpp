#include "windows/desktop_render.h"

#include <mmsystem.h>

#include "core/animation.h"
#include "core/engine_params.h"
#include "core/frame_palette.h"
#include "core/saver_settings.h"
#include "engine/render_pool.h"
#include "engine/renderer.h"
#include "engine/view.h"
#include "windows/desktop_pacer.h"
#include "windows/preview_render.h"
#include "windows/render_context.h"
#include "windows/render_thread.h"
#include "windows/snapshot.h"

DesktopScreens desktopScreens{};

namespace {

// One monitor's frame: the DIB section's bits are the frame buffer.
struct ScreenFrame {
  EngineState engine;  // this monitor's view, made once for its size
  HWND window;
  uint32_t width, height, stride;
  HBITMAP dib;
  HDC memory;  // holds the DIB section
  uint8_t* pixels;
  bool primary;
};

struct DesktopFrames {
  uint32_t count;
  ScreenFrame frames[MaxMonitors];
  uint32_t palette[PaletteSize];  // the DIBs' color table, for snapshots
  RenderPool* pool;               // null: one thread draws
};

uint32_t processorCount() {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  return system.dwNumberOfProcessors;
}

// The preview's header, color table and row stride, made top-down: row 0
// (yMin) at the top, as the classic full screen shows it.
bool makeScreenFrame(ScreenFrame& frame, const DesktopScreen& screen, const uint32_t palette[PaletteSize]) {
  frame = ScreenFrame{setupView(engineParamsFrom(settings, ViewShape::Fit), screen.width, screen.height),
                      screen.window, screen.width, screen.height, previewRowStride(screen.width),
                      nullptr, nullptr, nullptr, screen.primary};
  PreviewBitmapInfo info;
  fillPreviewBitmapInfo(info, screen.width, screen.height, palette);
  info.header.biHeight = -static_cast<LONG>(screen.height);
  void* bits = nullptr;
  frame.dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!frame.dib) return false;
  frame.memory = CreateCompatibleDC(nullptr);
  if (!frame.memory || !bits) return false;
  SelectObject(frame.memory, frame.dib);
  frame.pixels = static_cast<uint8_t*>(bits);
  return true;
}

void releaseScreenFrame(ScreenFrame& frame) {
  if (frame.memory) DeleteDC(frame.memory);
  if (frame.dib) DeleteObject(frame.dib);
  frame = ScreenFrame{};
}

void makeFrames(DesktopFrames& d) {
  framePalette(d.palette, settings);
  d.count = 0;
  for (uint32_t k = 0; k < desktopScreens.count; ++k) {
    const DesktopScreen& screen = desktopScreens.screens[k];
    if (screen.width == 0 || screen.height == 0) continue;
    ScreenFrame& frame = d.frames[d.count];
    if (makeScreenFrame(frame, screen, d.palette)) {
      ++d.count;
    } else {
      releaseScreenFrame(frame);  // that monitor stays black
    }
  }
  d.pool = createRenderPool(processorCount());
}

void releaseFrames(DesktopFrames& d) {
  destroyRenderPool(d.pool);
  for (uint32_t k = 0; k < d.count; ++k) releaseScreenFrame(d.frames[k]);
  d.count = 0;
}

void renderScreen(DesktopFrames& d, const ScreenFrame& frame, const JuliaParameter& c) {
  if (d.pool) {
    renderFramePooled(*d.pool, frame.engine, frame.pixels, frame.stride, c.re, c.im);
  } else {
    renderFrame(frame.engine, frame.pixels, frame.stride, c.re, c.im);
  }
}

void showScreen(const ScreenFrame& frame) {
  HDC screen = GetDC(frame.window);
  if (!screen) return;
  BitBlt(screen, 0, 0, static_cast<int>(frame.width), static_cast<int>(frame.height), frame.memory, 0, 0,
         SRCCOPY);
  ReleaseDC(frame.window, screen);
}

void serveSnapshotRequest(const DesktopFrames& d, const JuliaParameter& c) {
  if (!renderContext.snapshotRequested.load()) return;
  for (uint32_t k = 0; k < d.count; ++k) {
    const ScreenFrame& frame = d.frames[k];
    if (!frame.primary) continue;
    saveSnapshot(shownFrame(c, frame.engine.view, frame.pixels, frame.width, frame.height, frame.stride, d.palette));
  }
  renderContext.snapshotRequested = 0;
}

void runFrames(DesktopFrames& d, const ParameterPath& path) {
  FramePacer pacer;
  startFramePacer(pacer);
  while (!renderStopRequested()) {
    const JuliaParameter c = animationAt(path, timeGetTime());
    // GDI may still be reading the bits for the last copy.
    GdiFlush();
    for (uint32_t k = 0; k < d.count && !renderStopRequested(); ++k) renderScreen(d, d.frames[k], c);
    if (renderStopRequested()) break;
    // Every monitor changes at once, after all of them are drawn.
    for (uint32_t k = 0; k < d.count; ++k) showScreen(d.frames[k]);
    serveSnapshotRequest(d, c);
    if (renderStopRequested()) break;
    waitForNextPresent(pacer);
  }
  stopFramePacer(pacer);
}

}  // namespace

DWORD WINAPI desktopRenderThread(void*) {
  useProcessFloatingPoint();
  DesktopFrames frames{};
  makeFrames(frames);
  if (frames.count > 0) {
    // Speeds and amplitudes do not depend on the size the view is set up for.
    runFrames(frames, startAnimation(frames.frames[0].engine, timeGetTime()));
  }
  releaseFrames(frames);
  return 0;
}
