#pragma once
// The preview render thread: renders straight into an 8-bit DIB section and
// copies it onto the preview window.
#include <windows.h>

#include <cstdint>

#include "gradient/gradient.h"

// The DIB section's header and its 256-entry color table.
struct PreviewBitmapInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

// Bottom-up 8-bit width x height; colors 0..it from the gradient, the rest black.
void fillPreviewBitmapInfo(PreviewBitmapInfo& info, uint32_t width, uint32_t height, uint32_t it,
                           const Gradient& gradient);

// Bytes per DIB row: the width rounded up to a multiple of 4.
uint32_t previewRowStride(uint32_t width);

// Thread body; draws into renderContext.mainWindow at the engine's frame size.
DWORD WINAPI previewRenderThread(void* unused);
