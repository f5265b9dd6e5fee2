#include "windows/full_screen_display.h"

#include <cstring>

#include "core/frame_palette.h"
#include "core/saver_settings.h"
#include "windows/render_context.h"

// DirectDraw reads dwSize to know the layout: lpSurface, a pointer, makes it
// 108 bytes on 32-bit Windows and 120 (padded) on x64.
static_assert(sizeof(DDSURFACEDESC) == (sizeof(void*) == 8 ? 120 : 108));
static_assert(sizeof(PALETTEENTRY) == 4);

namespace {

constexpr DWORD ExclusiveFullScreen = DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE;

bool failed(HRESULT result) { return result < 0; }

bool createDirectDraw() {
  IDirectDraw* directDraw = nullptr;
  if (failed(DirectDrawCreate(nullptr, &directDraw, nullptr))) return false;
  renderContext.directDraw = directDraw;
  return directDraw != nullptr;
}

bool createFlippingPrimary() {
  DDSURFACEDESC description;
  std::memset(&description, 0, sizeof description);
  description.dwSize = sizeof description;
  description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  description.dwBackBufferCount = settings.trip ? 2 : 1;
  description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  IDirectDrawSurface* primary = nullptr;
  if (failed(renderContext.directDraw->CreateSurface(&description, &primary, nullptr))) return false;
  renderContext.primarySurface = primary;
  return primary != nullptr;
}

bool createPalette() {
  uint32_t table[PaletteSize];
  framePalette(table, settings);
  PALETTEENTRY entries[256];
  fillPaletteEntries(entries, table);
  IDirectDrawPalette* palette = nullptr;
  // Without ALLOW256 DirectDraw keeps entries 0 and 255 for black and white,
  // and the start color and (with it = 255) the end color would not show.
  if (failed(renderContext.directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr)))
    return false;
  renderContext.paletteObject = palette;
  return palette != nullptr;
}

bool attachBackBuffer() {
  DDSCAPS caps;
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  IDirectDrawSurface* back = nullptr;
  if (failed(renderContext.primarySurface->GetAttachedSurface(&caps, &back))) return false;
  renderContext.backBuffer = back;
  return back != nullptr;
}

template <typename Interface>
void releaseObject(Interface*& object) {
  if (!object) return;
  object->Release();
  object = nullptr;
}

}  // namespace

void fillPaletteEntries(PALETTEENTRY entries[256], const uint32_t table[PaletteSize]) {
  for (int k = 0; k < PaletteSize; ++k) {
    const uint32_t platform = swapRedBlue(table[k]);  // 0x00BBGGRR
    entries[k].peRed = static_cast<BYTE>(platform);
    entries[k].peGreen = static_cast<BYTE>(platform >> 8);
    entries[k].peBlue = static_cast<BYTE>(platform >> 16);
    entries[k].peFlags = 0;
  }
}

bool setUpDisplay(uint32_t width, uint32_t height) {
  if (!createDirectDraw()) return false;
  if (failed(renderContext.directDraw->SetCooperativeLevel(renderContext.mainWindow, ExclusiveFullScreen)))
    return false;
  if (failed(renderContext.directDraw->SetDisplayMode(width, height, 8))) return false;
  if (!createFlippingPrimary()) return false;
  if (!createPalette()) return false;
  if (failed(renderContext.primarySurface->SetPalette(renderContext.paletteObject))) return false;
  return attachBackBuffer();
}

void releaseDisplay() {
  if (!renderContext.directDraw) return;
  renderContext.directDraw->RestoreDisplayMode();
  releaseObject(renderContext.backBuffer);
  releaseObject(renderContext.primarySurface);
  releaseObject(renderContext.paletteObject);
  releaseObject(renderContext.directDraw);
}
