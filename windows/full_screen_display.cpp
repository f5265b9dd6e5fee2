/*
 * Builds the DirectDraw objects of one exclusive 8-bit pass, each step using what the earlier ones
 * made, and takes them down again. Every object goes into the caller's FullScreenDisplay as soon
 * as it exists, so a set-up that stops halfway leaves exactly the finished part for
 * releaseDisplay. Colors pass through fillPaletteEntries on their way from the frame's table to
 * the palette object.
 */
#include "windows/full_screen_display.h"

#include <cstring>

#include "core/frame_palette.h"

// DirectDraw reads dwSize to know the layout: lpSurface, a pointer, makes it
// 108 bytes on 32-bit Windows and 120 (padded) on x64.
static_assert(sizeof(DDSURFACEDESC) == (sizeof(void*) == 8 ? 120 : 108));
static_assert(sizeof(PALETTEENTRY) == 4);

namespace {

constexpr DWORD ExclusiveFullScreen = DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE;

// HRESULT failures are negative; success codes other than zero count as success.
bool failed(HRESULT result) { return result < 0; }

bool createDirectDraw(FullScreenDisplay& display) {
  IDirectDraw* directDraw = nullptr;
  if (failed(DirectDrawCreate(nullptr, &directDraw, nullptr))) return false;
  display.directDraw = directDraw;
  return directDraw != nullptr;
}

bool createFlippingPrimary(FullScreenDisplay& display, bool tripleBuffer) {
  DDSURFACEDESC description;
  std::memset(&description, 0, sizeof description);
  description.dwSize = sizeof description;
  description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  // The primary itself is not counted: 2 gives a chain of three surfaces, 1 a chain of two.
  description.dwBackBufferCount = tripleBuffer ? 2 : 1;
  description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  IDirectDrawSurface* primary = nullptr;
  if (failed(display.directDraw->CreateSurface(&description, &primary, nullptr))) return false;
  display.primarySurface = primary;
  return primary != nullptr;
}

bool createPalette(FullScreenDisplay& display, const uint32_t table[PaletteSize]) {
  PALETTEENTRY entries[256];
  fillPaletteEntries(entries, table);
  IDirectDrawPalette* palette = nullptr;
  // Without ALLOW256 DirectDraw keeps entries 0 and 255 for black and white,
  // and the start color and (with it = 255) the end color would not show.
  if (failed(display.directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr)))
    return false;
  display.paletteObject = palette;
  return palette != nullptr;
}

// The back buffer came into being with the primary's flipping chain, so it is only looked up here.
// The lookup adds a reference, which releaseDisplay gives back separately.
bool attachBackBuffer(FullScreenDisplay& display) {
  DDSCAPS caps;
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  IDirectDrawSurface* back = nullptr;
  if (failed(display.primarySurface->GetAttachedSurface(&caps, &back))) return false;
  display.backBuffer = back;
  return back != nullptr;
}

// Takes the pointer by reference so that the caller's field becomes null and a second release does
// nothing.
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
    // Each cast keeps the low byte: 0x000080FF gives red 255, green 128, blue 0.
    entries[k].peRed = static_cast<BYTE>(platform);
    entries[k].peGreen = static_cast<BYTE>(platform >> 8);
    entries[k].peBlue = static_cast<BYTE>(platform >> 16);
    entries[k].peFlags = 0;
  }
}

bool setUpDisplay(FullScreenDisplay& display, HWND window, uint32_t width, uint32_t height, bool tripleBuffer,
                  const uint32_t palette[PaletteSize]) {
  if (!createDirectDraw(display)) return false;
  // Exclusive access comes first: the mode change to 8 bits and the flipping primary both depend
  // on it.
  if (failed(display.directDraw->SetCooperativeLevel(window, ExclusiveFullScreen))) return false;
  if (failed(display.directDraw->SetDisplayMode(width, height, 8))) return false;
  if (!createFlippingPrimary(display, tripleBuffer)) return false;
  if (!createPalette(display, palette)) return false;
  if (failed(display.primarySurface->SetPalette(display.paletteObject))) return false;
  return attachBackBuffer(display);
}

void releaseDisplay(FullScreenDisplay& display) {
  // The other objects are made through this one, so null here means there are none. A repeated
  // call ends here too.
  if (!display.directDraw) return;
  display.directDraw->RestoreDisplayMode();
  releaseObject(display.backBuffer);
  releaseObject(display.primarySurface);
  releaseObject(display.paletteObject);
  releaseObject(display.directDraw);
}
