#include "windows/scaled_classic.h"

#include <mmsystem.h>

#include <cstdlib>

#include "core/animation.h"
#include "core/frame_palette.h"
#include "core/frame_scaling.h"
#include "core/saver_settings.h"
#include "engine/renderer.h"
#include "windows/desktop_monitors.h"
#include "windows/desktop_pacer.h"
#include "windows/mode_engine.h"
#include "windows/preview_render.h"
#include "windows/render_context.h"
#include "windows/render_thread.h"
#include "windows/snapshot.h"

ScaledClassicArea scaledClassicArea{};

namespace {

struct ScaledTarget {
  uint8_t* frame;  // the classic frame: width x height, pitch width
  uint32_t width, height;
  ScaledPlacement placement;
  uint32_t stride;  // of the DIB's rows
  HBITMAP dib;
  HDC memory;       // holds the DIB section
  uint8_t* pixels;  // the DIB's bits, top-down
  uint32_t palette[PaletteSize];
};

bool makeTarget(ScaledTarget& t) {
  t.width = modeEngine.width;
  t.height = modeEngine.height;
  const RECT& m = scaledClassicArea.monitor;
  t.placement = placeScaledFrame(t.width, t.height, static_cast<uint32_t>(m.right - m.left),
                                 static_cast<uint32_t>(m.bottom - m.top));
  t.frame = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(t.width) * t.height));
  if (!t.frame) return false;
  framePalette(t.palette, settings);
  PreviewBitmapInfo info;
  fillPreviewBitmapInfo(info, t.placement.width, t.placement.height, t.palette);
  info.header.biHeight = -static_cast<LONG>(t.placement.height);  // row 0 (yMin) at the top
  t.stride = previewRowStride(t.placement.width);
  void* bits = nullptr;
  t.dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!t.dib || !bits) return false;
  t.memory = CreateCompatibleDC(nullptr);
  if (!t.memory) return false;
  SelectObject(t.memory, t.dib);
  t.pixels = static_cast<uint8_t*>(bits);
  return true;
}

void releaseTarget(ScaledTarget& t) {
  if (t.memory) DeleteDC(t.memory);
  if (t.dib) DeleteObject(t.dib);
  std::free(t.frame);
  t = ScaledTarget{};
}

// The window is black where the frame does not reach.
void paintBlack(HWND window) {
  HDC screen = GetDC(window);
  if (!screen) return;
  RECT client;
  GetClientRect(window, &client);
  FillRect(screen, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(window, screen);
}

void show(const ScaledTarget& t, HWND window) {
  HDC screen = GetDC(window);
  if (!screen) return;
  BitBlt(screen, t.placement.left, t.placement.top, static_cast<int>(t.placement.width),
         static_cast<int>(t.placement.height), t.memory, 0, 0, SRCCOPY);
  ReleaseDC(window, screen);
}

// The classic frame at its own size, as the classic run saves it.
void serveSnapshotRequest(const ScaledTarget& t, const JuliaParameter& c) {
  if (!renderContext.snapshotRequested.load()) return;
  saveSnapshot(shownFrame(c, modeEngine.view, t.frame, t.width, t.height, t.width, t.palette));
  renderContext.snapshotRequested = 0;
}

void runFrames(const ScaledTarget& t, const ParameterPath& path) {
  HWND window = renderContext.mainWindow;
  paintBlack(window);
  FramePacer pacer;
  startFramePacer(pacer);
  while (!renderStopRequested()) {
    const JuliaParameter c = animationAt(path, timeGetTime());
    renderFrame(modeEngine, t.frame, t.width, c.re, c.im);
    if (renderStopRequested()) break;
    // GDI may still be reading the bits for the last copy.
    GdiFlush();
    scaleFrameNearest(t.frame, t.width, t.width, t.height, t.placement.factor, t.pixels, t.stride);
    show(t, window);
    serveSnapshotRequest(t, c);
    if (renderStopRequested()) break;
    waitForNextPresent(pacer);
  }
  stopFramePacer(pacer);
}

}  // namespace

HWND openScaledClassicWindow(const char* windowClass) {
  MonitorList monitors;
  listMonitors(monitors);
  scaledClassicArea.monitor = monitors.areas[primaryMonitor(monitors)].rect;
  const RECT& m = scaledClassicArea.monitor;
  HWND window = CreateWindowExA(WS_EX_TOPMOST, windowClass, "Vorlith", WS_POPUP, m.left, m.top, m.right - m.left,
                                m.bottom - m.top, nullptr, nullptr, renderContext.moduleInstance, nullptr);
  if (!window) return nullptr;
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  return window;
}

void closeScaledClassicWindow(HWND window) {
  if (window) DestroyWindow(window);
}

DWORD WINAPI scaledClassicRenderThread(void*) {
  useProcessFloatingPoint();
  ScaledTarget target{};
  if (makeTarget(target)) runFrames(target, startAnimation(modeEngine, timeGetTime()));
  releaseTarget(target);
  return 0;
}
