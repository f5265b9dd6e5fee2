#pragma once
// The preview render thread: renders straight into an 8-bit DIB section and
// copies it onto the preview window.
#include <windows.h>

#include <cstdint>

#include "core/palette_table.h"

// The DIB section's header and its 256-entry color table.
struct PreviewBitmapInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

// Bottom-up 8-bit width x height, with the frame's palette as its colors.
void fillPreviewBitmapInfo(PreviewBitmapInfo& info, uint32_t width, uint32_t height,
                           const uint32_t table[PaletteSize]);

// Bytes per DIB row: the width rounded up to a multiple of 4.
uint32_t previewRowStride(uint32_t width);

// Thread body; draws into renderContext.mainWindow at the engine's frame size.
DWORD WINAPI previewRenderThread(void* unused);
