/*
 * Encodes a frame through WIC into a stream over a global memory block, then hands that block,
 * locked, to the caller. encodeSnapshotPng drives the steps: encodeInto fills a PngEncoding and
 * commits it, takeBytes measures and locks the block, and releaseAll drops the COM objects while
 * COM is still initialised. The block outlives its stream, so a failure after the stream exists
 * has to free it by hand.
 */
#include <objbase.h>
#include <wincodec.h>

#include "windows/snapshot_picture.h"

namespace {

template <typename Interface>
void release(Interface*& object) {
  if (object) object->Release();
  object = nullptr;
}

// The COM objects of one encoding, released together.
struct PngEncoding {
  IWICImagingFactory* factory = nullptr;
  IStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  IPropertyBag2* options = nullptr;
  IWICPalette* palette = nullptr;
};

// Runs in reverse order of creation; members still null after an early failure are skipped.
void releaseAll(PngEncoding& e) {
  release(e.palette);
  release(e.options);
  release(e.frame);
  release(e.encoder);
  release(e.stream);
  release(e.factory);
}

bool setPalette(PngEncoding& e, const uint32_t colors[256]) {
  WICColor argb[256];
  // WICColor is ARGB, so 0x112233 becomes 0xFF112233, fully opaque.
  for (int k = 0; k < 256; ++k) argb[k] = 0xFF000000u | colors[k];
  return SUCCEEDED(e.factory->CreatePalette(&e.palette)) &&
         SUCCEEDED(e.palette->InitializeCustom(argb, 256)) && SUCCEEDED(e.frame->SetPalette(e.palette));
}

bool writeRows(PngEncoding& e, const SnapshotFrame& frame) {
  for (uint32_t r = 0; r < frame.height; ++r) {
    BYTE* row = const_cast<BYTE*>(snapshotFrameRow(frame, r));
    // One row per call; a pixel is one byte, so the width serves as both stride and buffer size.
    if (FAILED(e.frame->WritePixels(1, frame.width, frame.width, row))) return false;
  }
  return true;
}

// The frame as an 8-bit palette PNG into e.stream.
bool encodeInto(PngEncoding& e, const SnapshotFrame& frame) {
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(&e.factory))))
    return false;
  // The block stays ours when the stream is released.
  if (FAILED(CreateStreamOnHGlobal(nullptr, FALSE, &e.stream))) return false;
  if (FAILED(e.factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &e.encoder))) return false;
  if (FAILED(e.encoder->Initialize(e.stream, WICBitmapEncoderNoCache))) return false;
  if (FAILED(e.encoder->CreateNewFrame(&e.frame, &e.options))) return false;
  if (FAILED(e.frame->Initialize(e.options))) return false;
  if (FAILED(e.frame->SetSize(frame.width, frame.height))) return false;
  WICPixelFormatGUID format = GUID_WICPixelFormat8bppIndexed;
  // SetPixelFormat may succeed yet write back another format it prefers; palette indices would
  // then be misread, so the returned GUID is compared too.
  if (FAILED(e.frame->SetPixelFormat(&format)) || !IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed))
    return false;
  // The frame has to be committed before its encoder, which finishes the file.
  return setPalette(e, frame.palette) && writeRows(e, frame) && SUCCEEDED(e.frame->Commit()) &&
         SUCCEEDED(e.encoder->Commit());
}

// The stream's bytes, locked, as the picture; the stream no longer owns them.
bool takeBytes(IStream* stream, EncodedPicture& out) {
  STATSTG stat{};
  HGLOBAL memory = nullptr;
  // The length comes from the stream, as the block itself may be larger than the PNG. The limit
  // keeps the cast to uint32_t exact.
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart > 0x7FFFFFFF ||
      FAILED(GetHGlobalFromStream(stream, &memory)))
    return false;
  auto* bytes = static_cast<const uint8_t*>(GlobalLock(memory));
  if (!bytes) return false;
  out.memory = memory;
  out.picture = SnapshotPicture{bytes, static_cast<uint32_t>(stat.cbSize.QuadPart), "png"};
  return true;
}

}  // namespace

bool encodeSnapshotPng(const SnapshotFrame& frame, EncodedPicture& out) {
  if (!frame.pixels || frame.width == 0 || frame.height == 0) return false;
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  // S_FALSE (already initialised here) is balanced too; another apartment
  // type set by the thread's owner works as it is.
  if (FAILED(com) && com != RPC_E_CHANGED_MODE) return false;

  PngEncoding e;
  bool done = encodeInto(e, frame);
  HGLOBAL streamMemory = nullptr;
  // Fetched while the stream still exists, because after releaseAll nothing else would lead to the
  // block.
  if (e.stream) GetHGlobalFromStream(e.stream, &streamMemory);
  if (done) done = takeBytes(e.stream, out);
  releaseAll(e);
  if (!done && streamMemory) GlobalFree(streamMemory);
  // RPC_E_CHANGED_MODE is a failure code: that call added no initialisation, so none is undone
  // here.
  if (SUCCEEDED(com)) CoUninitialize();
  return done;
}
