#include "windows/desktop_render.h"

#include "core/saver_run.h"
#include "windows/clocks.h"
#include "windows/desktop_pacer.h"
#include "windows/palette_dib.h"
#include "windows/snapshot.h"

namespace {

// One monitor's frame: the DIB section's bits are the screen's index frame.
struct ScreenFrame {
  RunScreen screen;
  HWND window;
  PaletteDib dib;
  bool primary;
};

struct MonitorFrames {
  uint32_t count;
  ScreenFrame frames[MaxMonitors];
};

// Made top-down: row 0 (yMin) at the top, as the classic full screen shows it.
bool makeScreenFrame(ScreenFrame& frame, SaverRun& run, const DesktopScreen& screen) {
  frame.window = screen.window;
  frame.primary = screen.primary;
  if (!makePaletteDib(frame.dib, screen.width, screen.height, true, run.palette)) return false;
  reshapeScreen(run, frame.screen, screen.width, screen.height, ScreenBuffer{frame.dib.bits, frame.dib.stride, false});
  return true;
}

void releaseScreenFrame(ScreenFrame& frame) {
  releasePaletteDib(frame.dib);
  frame.screen = RunScreen{};
}

void makeFrames(MonitorFrames& m, SaverRun& run, const DesktopScreens& screens) {
  m.count = 0;
  for (uint32_t k = 0; k < screens.count; ++k) {
    const DesktopScreen& screen = screens.screens[k];
    if (screen.width == 0 || screen.height == 0) continue;
    ScreenFrame& frame = m.frames[m.count];
    if (makeScreenFrame(frame, run, screen)) {
      ++m.count;
    } else {
      releaseScreenFrame(frame);  // that monitor stays black
    }
  }
}

void releaseFrames(MonitorFrames& m) {
  for (uint32_t k = 0; k < m.count; ++k) releaseScreenFrame(m.frames[k]);
  m.count = 0;
}

void saveRequestedPrimary(SaverRun& run, const MonitorFrames& m, uint32_t& counter) {
  for (uint32_t k = 0; k < m.count; ++k) {
    if (m.frames[k].primary) {
      saveRequestedSnapshot(run, m.frames[k].screen, counter);
      return;
    }
  }
  takeSnapshotRequest(run);  // no primary frame: nothing to save
}

void runFrames(const DesktopFrames& f, MonitorFrames& m) {
  SaverRun& run = *f.job.run;
  const RenderThread& thread = *f.job.thread;
  FramePacer pacer;
  startFramePacer(pacer);
  while (!renderStopRequested(thread)) {
    const JuliaParameter c = frameParameter(run, animationClockMs(), frameClockUs());
    // GDI may still be reading the bits for the last copy.
    GdiFlush();
    for (uint32_t k = 0; k < m.count && !renderStopRequested(thread); ++k) drawScreen(run, m.frames[k].screen, c);
    if (renderStopRequested(thread)) break;
    // Every monitor changes at once, after all of them are drawn.
    for (uint32_t k = 0; k < m.count; ++k) showPaletteDib(m.frames[k].dib, m.frames[k].window, 0, 0);
    const uint64_t waitUs = frameDone(run, frameClockUs());
    saveRequestedPrimary(run, m, *f.job.snapshotCounter);
    if (renderStopRequested(thread)) break;
    waitForNextPresent(pacer, waitUs);
  }
  stopFramePacer(pacer);
}

}  // namespace

DWORD WINAPI desktopRenderThread(void* parameter) {
  useProcessFloatingPoint();
  const DesktopFrames& frames = *static_cast<const DesktopFrames*>(parameter);
  MonitorFrames monitorFrames{};
  makeFrames(monitorFrames, *frames.job.run, *frames.screens);
  if (monitorFrames.count > 0) runFrames(frames, monitorFrames);
  releaseFrames(monitorFrames);
  return 0;
}
