#include "windows/full_screen_render.h"

#include <ddraw.h>
#include <mmsystem.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/animation.h"
#include "core/frame_palette.h"
#include "core/saver_settings.h"
#include "engine/renderer.h"
#include "engine/view.h"
#include "windows/mode_engine.h"
#include "windows/render_context.h"
#include "windows/render_thread.h"
#include "windows/snapshot.h"

namespace {

struct Frame {
  uint8_t* pixels;  // width x height, pitch width
  uint32_t width;
  uint32_t height;
};

// Copies the frame row by row at the surface's pitch. False when the lock fails
// (a lost surface included); the surface is never left locked.
bool copyToBackBuffer(const Frame& frame, DDSURFACEDESC& lock) {
  IDirectDrawSurface* back = renderContext.backBuffer;
  if (back->Lock(nullptr, &lock, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) < 0) return false;
  auto* surface = static_cast<uint8_t*>(lock.lpSurface);
  if (surface) {
    // Never past the surface, should the mode be smaller than asked for.
    uint32_t rows = frame.height, columns = frame.width;
    if ((lock.dwFlags & DDSD_HEIGHT) && lock.dwHeight < rows) rows = lock.dwHeight;
    if ((lock.dwFlags & DDSD_WIDTH) && lock.dwWidth < columns) columns = lock.dwWidth;
    for (uint32_t r = 0; r < rows; ++r)
      std::memcpy(surface + static_cast<ptrdiff_t>(r) * lock.lPitch, frame.pixels + r * frame.width, columns);
  }
  back->Unlock(lock.lpSurface);
  return true;
}

// Called after the flip: the frame buffer still holds the frame on the screen,
// row 0 at the top, through the palette the display was given.
void serveSnapshotRequest(const Frame& frame, const JuliaParameter& c) {
  if (!renderContext.snapshotRequested.load()) return;
  uint32_t palette[PaletteSize];
  framePalette(palette, settings);
  saveSnapshot(shownFrame(c, modeEngine.view, frame.pixels, frame.width, frame.height, frame.width, palette));
  renderContext.snapshotRequested = 0;
}

void runFrames(const Frame& frame, const ParameterPath& path, DDSURFACEDESC& lock) {
  if (renderStopRequested()) return;
  for (;;) {
    const JuliaParameter c = animationAt(path, timeGetTime());
    renderFrame(modeEngine, frame.pixels, frame.width, c.re, c.im);
    if (renderStopRequested()) return;
    if (!copyToBackBuffer(frame, lock)) return;
    if (renderStopRequested()) return;
    if (renderContext.primarySurface->Flip(nullptr, DDFLIP_WAIT) < 0) return;
    renderContext.primarySurface->SetPalette(renderContext.paletteObject);
    serveSnapshotRequest(frame, c);
    if (renderStopRequested()) return;
  }
}

}  // namespace

DWORD WINAPI fullScreenRenderThread(void*) {
  useProcessFloatingPoint();
  Frame frame{nullptr, modeEngine.width, modeEngine.height};
  frame.pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(frame.width) * frame.height));

  DDSURFACEDESC lock;
  std::memset(&lock, 0, sizeof lock);
  lock.dwSize = sizeof lock;

  const ParameterPath path = startAnimation(modeEngine, timeGetTime());

  if (frame.pixels) runFrames(frame, path, lock);
  std::free(frame.pixels);
  return 0;
}
