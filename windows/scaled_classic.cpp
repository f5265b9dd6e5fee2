/*
 * Draws the classic frame at its own size, enlarges it by a whole factor into a second bitmap and
 * copies that onto a black window over the primary monitor. The window is opened and closed by
 * separate functions, while the thread body owns the bitmap from creation to release. Each pass of
 * the loop draws, scales, shows, saves a requested snapshot and then waits for the next present.
 * The stop flag is tested between these steps, so that a stop request need not wait for a whole
 * pass.
 */
#include "windows/scaled_classic.h"

#include "core/frame_scaling.h"
#include "core/saver_run.h"
#include "windows/clocks.h"
#include "windows/desktop_monitors.h"
#include "windows/desktop_pacer.h"
#include "windows/palette_dib.h"
#include "windows/snapshot.h"

namespace {

// The scaled frame's DIB section, top-down: row 0 (yMin) at the top.
struct ScaledTarget {
  ScaledPlacement placement;
  PaletteDib dib;
};

// Fits the frame to the monitor's size; the DIB gets the scaled size, not the monitor's, so the
// black border is not part of it.
bool makeTarget(ScaledTarget& t, const ScaledClassicFrames& f, const uint32_t palette[PaletteSize]) {
  const RECT& m = f.monitor;
  t.placement = placeScaledFrame(f.width, f.height, static_cast<uint32_t>(m.right - m.left),
                                 static_cast<uint32_t>(m.bottom - m.top));
  return makePaletteDib(t.dib, t.placement.width, t.placement.height, true, palette);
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

void runFrames(const ScaledClassicFrames& f, const ScaledTarget& t, RunScreen& screen) {
  SaverRun& run = *f.job.run;
  const RenderThread& thread = *f.job.thread;
  // Painted once is enough for the loop, as later copies cover just the frame's rectangle.
  paintBlack(f.window);
  FramePacer pacer;
  startFramePacer(pacer);
  while (!renderStopRequested(thread)) {
    const JuliaParameter c = frameParameter(run, animationClockMs(), frameClockUs());
    drawScreen(run, screen, c);
    if (renderStopRequested(thread)) break;
    // GDI may still be reading the bits for the last copy.
    GdiFlush();
    // Both row lengths are passed because source and target rows may be padded differently; each
    // palette index is repeated factor times across and down.
    scaleFrameNearest(screen.indices, screen.pitch, screen.engine.width, screen.engine.height, t.placement.factor,
                      t.dib.bits, t.dib.stride);
    showPaletteDib(t.dib, f.window, t.placement.left, t.placement.top);
    // Taken after the copy, so the time spent drawing, scaling and showing is already on the clock
    // when the wait is worked out.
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
  // WS_POPUP has no border or caption, so the client area is the whole monitor rectangle.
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
  // Also reached when makeTarget failed, to free whatever part of the DIB was made.
  releasePaletteDib(target.dib);
  return 0;
}
