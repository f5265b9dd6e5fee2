/*
 * Builds a complete 8-bit BMP file in one global memory block: file header, info header, 256
 * colors, then the rows from bottom to top. On success the block stays locked and passes to the
 * EncodedPicture, whose picture points into it. On failure the output is left untouched.
 */
#include <cstring>

#include "windows/snapshot_picture.h"

bool encodeSnapshotBmp(const SnapshotFrame& frame, EncodedPicture& out) {
  if (!frame.pixels || frame.width == 0 || frame.height == 0) return false;
  constexpr uint32_t headerSize = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
  // Rows are padded to a multiple of 4 bytes: a width of 5 gives 8. The 64-bit arithmetic lets the
  // size test below see large frames unwrapped.
  const uint64_t stride = (uint64_t{frame.width} + 3) & ~uint64_t{3};
  const uint64_t size = headerSize + stride * frame.height;
  if (size > 0x7FFFFFFF) return false;  // beyond what BMP's signed sizes hold

  // Zeroed, so the padding bytes that no row copy reaches are 0 in the file.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size));
  if (!memory) return false;
  auto* bytes = static_cast<uint8_t*>(GlobalLock(memory));
  if (!bytes) {
    GlobalFree(memory);
    return false;
  }

  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfSize = static_cast<DWORD>(size);
  file.bfOffBits = headerSize;
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = static_cast<LONG>(frame.width);
  info.biHeight = static_cast<LONG>(frame.height);  // positive: the last row of the file is the top
  info.biPlanes = 1;
  info.biBitCount = 8;
  info.biCompression = BI_RGB;
  info.biSizeImage = static_cast<DWORD>(stride * frame.height);
  info.biClrUsed = 256;
  std::memcpy(bytes, &file, sizeof file);
  std::memcpy(bytes + sizeof file, &info, sizeof info);

  RGBQUAD* colors = reinterpret_cast<RGBQUAD*>(bytes + sizeof file + sizeof info);
  for (int k = 0; k < 256; ++k) {
    const uint32_t c = frame.palette[k];
    // RGBQUAD starts with blue: 0x00112233 is stored as 33, 22, 11, 0.
    colors[k] = RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0};
  }
  // Frame row 0 is the top and goes last: with a height of 3, rows 0, 1, 2 land at 2, 1, 0.
  for (uint32_t r = 0; r < frame.height; ++r)
    std::memcpy(bytes + headerSize + static_cast<size_t>((frame.height - 1 - r) * stride), snapshotFrameRow(frame, r), frame.width);

  out.memory = memory;
  out.picture = SnapshotPicture{bytes, static_cast<uint32_t>(size), "bmp"};
  return true;
}
