#include "windows/full_screen_render.h"

#include <ddraw.h>

#include <cstring>

#include "core/saver_run.h"
#include "windows/clocks.h"
#include "windows/snapshot.h"

namespace {

// Copies the frame row by row at the surface's pitch. False when the lock fails
// (a lost surface included); the surface is never left locked.
bool copyToBackBuffer(IDirectDrawSurface* back, const RunScreen& screen, DDSURFACEDESC& lock) {
  if (back->Lock(nullptr, &lock, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) < 0) return false;
  auto* surface = static_cast<uint8_t*>(lock.lpSurface);
  if (surface) {
    // Never past the surface, should the mode be smaller than asked for.
    uint32_t rows = screen.engine.height, columns = screen.engine.width;
    if ((lock.dwFlags & DDSD_HEIGHT) && lock.dwHeight < rows) rows = lock.dwHeight;
    if ((lock.dwFlags & DDSD_WIDTH) && lock.dwWidth < columns) columns = lock.dwWidth;
    for (uint32_t r = 0; r < rows; ++r)
      std::memcpy(surface + static_cast<ptrdiff_t>(r) * lock.lPitch, screen.indices + r * screen.pitch, columns);
  }
  back->Unlock(lock.lpSurface);
  return true;
}

// Flip waits for the display, which paces the frames: the run is told the
// time a frame took to draw and copy, before the wait.
void runFrames(const ClassicFrames& f, RunScreen& screen, DDSURFACEDESC& lock) {
  SaverRun& run = *f.job.run;
  const RenderThread& thread = *f.job.thread;
  const FullScreenDisplay& display = *f.display;
  if (renderStopRequested(thread)) return;
  for (;;) {
    const JuliaParameter c = frameParameter(run, animationClockMs(), frameClockUs());
    drawScreen(run, screen, c);
    if (renderStopRequested(thread)) return;
    if (!copyToBackBuffer(display.backBuffer, screen, lock)) return;
    const uint64_t drawnUs = frameClockUs();
    if (renderStopRequested(thread)) return;
    if (display.primarySurface->Flip(nullptr, DDFLIP_WAIT) < 0) return;
    display.primarySurface->SetPalette(display.paletteObject);
    frameDone(run, drawnUs);
    // After the flip: the frame buffer still holds the frame on the screen,
    // row 0 at the top, through the palette the display was given.
    saveRequestedSnapshot(run, screen, *f.job.snapshotCounter);
    if (renderStopRequested(thread)) return;
  }
}

}  // namespace

DWORD WINAPI fullScreenRenderThread(void* parameter) {
  useProcessFloatingPoint();
  const ClassicFrames& frames = *static_cast<const ClassicFrames*>(parameter);
  RunScreen screen;
  reshapeScreen(*frames.job.run, screen, frames.width, frames.height);

  DDSURFACEDESC lock;
  std::memset(&lock, 0, sizeof lock);
  lock.dwSize = sizeof lock;
  runFrames(frames, screen, lock);
  return 0;
}
