/*
 * Makes an 8-bit bitmap whose pixels the caller writes through dib.bits, keeps it selected in its
 * own memory device context so that showing it is one BitBlt, and frees both handles together.
 */
#include "windows/palette_dib.h"

#include "windows/preview_render.h"

bool makePaletteDib(PaletteDib& dib, uint32_t width, uint32_t height, bool topDown,
                    const uint32_t palette[PaletteSize]) {
  // The old record is overwritten, not freed, so an earlier DIB must be released before this call.
  dib = PaletteDib{};
  PreviewBitmapInfo info;
  fillPreviewBitmapInfo(info, width, height, palette);
  // A negative height is how a DIB header says that the first row in memory is the top one.
  if (topDown) info.header.biHeight = -static_cast<LONG>(height);
  void* bits = nullptr;
  dib.bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib.bitmap || !bits) return false;
  dib.memory = CreateCompatibleDC(nullptr);
  if (!dib.memory) return false;
  SelectObject(dib.memory, dib.bitmap);
  dib.bits = static_cast<uint8_t*>(bits);
  dib.width = width;
  dib.height = height;
  dib.stride = previewRowStride(width);
  return true;
}

// The device context first, so that the bitmap is no longer selected when it is deleted.
void releasePaletteDib(PaletteDib& dib) {
  if (dib.memory) DeleteDC(dib.memory);
  if (dib.bitmap) DeleteObject(dib.bitmap);
  dib = PaletteDib{};
}

void showPaletteDib(const PaletteDib& dib, HWND window, int x, int y) {
  HDC screen = GetDC(window);
  if (!screen) return;
  BitBlt(screen, x, y, static_cast<int>(dib.width), static_cast<int>(dib.height), dib.memory, 0, 0, SRCCOPY);
  ReleaseDC(window, screen);
}
