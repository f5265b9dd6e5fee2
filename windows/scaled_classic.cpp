#include "windows/scaled_classic.h"

#include "core/frame_scaling.h"
#include "core/saver_run.h"
#include "windows/clocks.h"
#include "windows/desktop_monitors.h"
#include "windows/desktop_pacer.h"
#include "windows/preview_render.h"
#include "windows/snapshot.h"

namespace {

// The scaled frame's DIB section: top-down 8-bit with the run's palette.
struct ScaledTarget {
  ScaledPlacement placement;
  uint32_t stride;  // of the DIB's rows
  HBITMAP dib;
  HDC memory;       // holds the DIB section
  uint8_t* pixels;  // the DIB's bits
};

bool makeTarget(ScaledTarget& t, const ScaledClassicFrames& f, const uint32_t palette[PaletteSize]) {
  const RECT& m = f.monitor;
  t.placement = placeScaledFrame(f.width, f.height, static_cast<uint32_t>(m.right - m.left),
                                 static_cast<uint32_t>(m.bottom - m.top));
  PreviewBitmapInfo info;
  fillPreviewBitmapInfo(info, t.placement.width, t.placement.height, palette);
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

void runFrames(const ScaledClassicFrames& f, const ScaledTarget& t, RunScreen& screen) {
  SaverRun& run = *f.job.run;
  const RenderThread& thread = *f.job.thread;
  paintBlack(f.window);
  FramePacer pacer;
  startFramePacer(pacer);
  while (!renderStopRequested(thread)) {
    const JuliaParameter c = frameParameter(run, animationClockMs(), frameClockUs());
    drawScreen(run, screen, c);
    if (renderStopRequested(thread)) break;
    // GDI may still be reading the bits for the last copy.
    GdiFlush();
    scaleFrameNearest(screen.indices, screen.pitch, screen.engine.width, screen.engine.height, t.placement.factor,
                      t.pixels, t.stride);
    show(t, f.window);
    const uint64_t waitUs = frameDone(run, frameClockUs());
    // The classic frame at its own size, as the classic run saves it.
    saveRequestedSnapshot(run, screen, *f.job.snapshotCounter);
    if (renderStopRequested(thread)) break;
    waitForNextPresent(pacer, waitUs);
  }
  stopFramePacer(pacer);
}

}  // namespace

HWND openScaledClassicWindow(const char* windowClass, HINSTANCE instance, void* windowRecord, RECT& monitor) {
  MonitorList monitors;
  listMonitors(monitors);
  monitor = monitors.areas[primaryMonitor(monitors)].rect;
  const RECT& m = monitor;
  HWND window = CreateWindowExA(WS_EX_TOPMOST, windowClass, "Vorlith", WS_POPUP, m.left, m.top, m.right - m.left,
                                m.bottom - m.top, nullptr, nullptr, instance, windowRecord);
  if (!window) return nullptr;
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  return window;
}

void closeScaledClassicWindow(HWND window) {
  if (window) DestroyWindow(window);
}

DWORD WINAPI scaledClassicRenderThread(void* parameter) {
  useProcessFloatingPoint();
  const ScaledClassicFrames& frames = *static_cast<const ScaledClassicFrames*>(parameter);
  RunScreen screen;
  reshapeScreen(*frames.job.run, screen, frames.width, frames.height);
  ScaledTarget target{};
  if (makeTarget(target, frames, frames.job.run->palette)) runFrames(frames, target, screen);
  releaseTarget(target);
  return 0;
}
