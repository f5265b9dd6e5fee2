#pragma once
// The preview render thread: draws straight into an 8-bit DIB section and
// copies it onto the preview window.
#include <windows.h>

#include <cstdint>

#include "core/palette_table.h"
#include "windows/render_thread.h"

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

// The thread's parameter: the preview window and its size.
struct PreviewFrames {
  RenderJob job;
  HWND window = nullptr;
  uint32_t width = 0, height = 0;
};

// Thread body; `frames` is a PreviewFrames.
DWORD WINAPI previewRenderThread(void* frames);
