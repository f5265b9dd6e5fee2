#pragma once
// A small snapshot frame stored either way up, the files of a test folder, and
// pictures decoded through the Windows Imaging Component.
#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "windows/snapshot.h"

// 37 x 21 (odd, so BMP rows are padded) at a pitch of 40. Pixel (x, y) of row
// y counted from yMin is a value no other row has at that column, so a picture
// upside down or shifted does not pass for the frame. Drawn with model 6, a
// limit of 90 and a gradient of two stops, none of them the defaults.
struct FixtureFrame {
  static constexpr uint32_t Width = 37, Height = 21, Pitch = 40;
  std::vector<uint8_t> stored;  // Height rows of Pitch bytes, as the frame holds them
  uint32_t palette[256];
  Gradient gradient;
  SnapshotFrame frame;
};

inline uint8_t fixtureIndex(uint32_t x, uint32_t y) { return static_cast<uint8_t>(x * 5 + y * 41 + 3); }

inline void makeFixtureFrame(FixtureFrame& f, bool bottomUp) {
  f.stored.assign(FixtureFrame::Pitch * FixtureFrame::Height, 0xEE);  // padding a picture must not show
  for (uint32_t y = 0; y < FixtureFrame::Height; ++y) {
    const uint32_t storedRow = bottomUp ? FixtureFrame::Height - 1 - y : y;
    for (uint32_t x = 0; x < FixtureFrame::Width; ++x) f.stored[storedRow * FixtureFrame::Pitch + x] = fixtureIndex(x, y);
  }
  // 256 distinct colors, red, green and blue all different, none black.
  for (uint32_t k = 0; k < 256; ++k) f.palette[k] = (k << 16) | ((255 - k) << 8) | ((k * 7 + 1) & 0xFF);
  f.gradient = defaultGradient();
  f.gradient.stopCount = 2;
  f.gradient.stops[0] = GradientStop{0x336699u, 0.3f};
  f.gradient.stops[1] = GradientStop{0x996633u, 0.7f};
  f.frame = SnapshotFrame{0.25f, -0.125f, ViewWindow{-1.5, 1.25, -0.75, 0.5, 0.0f, 0.0f},
                          6, 90, &f.gradient, f.stored.data(), FixtureFrame::Width, FixtureFrame::Height,
                          FixtureFrame::Pitch, bottomUp, f.palette};
  f.frame.view.dx = static_cast<float>((f.frame.view.xMax - f.frame.view.xMin) / FixtureFrame::Width);
  f.frame.view.dy = static_cast<float>((f.frame.view.yMax - f.frame.view.yMin) / FixtureFrame::Height);
}

// The colors the picture of the fixture must show, top row first, 0x00RRGGBB.
inline std::vector<uint32_t> fixtureColors(const FixtureFrame& f) {
  std::vector<uint32_t> colors;
  for (uint32_t y = 0; y < FixtureFrame::Height; ++y)
    for (uint32_t x = 0; x < FixtureFrame::Width; ++x) colors.push_back(f.palette[fixtureIndex(x, y)]);
  return colors;
}

struct DecodedPicture {
  bool ok = false;
  GUID container{};
  WICPixelFormatGUID format{};  // of the stored frame, before any conversion
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> colors;  // 0x00RRGGBB, top row first
};

// Decodes PNG or BMP bytes with WIC; COM is initialised around the call.
inline DecodedPicture decodePicture(const std::vector<uint8_t>& bytes) {
  DecodedPicture out;
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  IWICImagingFactory* factory = nullptr;
  IWICStream* stream = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICFormatConverter* converter = nullptr;
  UINT w = 0, h = 0;
  if (!bytes.empty() &&
      SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                 reinterpret_cast<void**>(&factory))) &&
      SUCCEEDED(factory->CreateStream(&stream)) &&
      SUCCEEDED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))) &&
      SUCCEEDED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) &&
      SUCCEEDED(decoder->GetContainerFormat(&out.container)) && SUCCEEDED(decoder->GetFrame(0, &frame)) &&
      SUCCEEDED(frame->GetPixelFormat(&out.format)) && SUCCEEDED(frame->GetSize(&w, &h)) &&
      SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
      SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                      WICBitmapPaletteTypeCustom))) {
    out.width = w;
    out.height = h;
    out.colors.resize(static_cast<size_t>(w) * h);
    out.ok = SUCCEEDED(converter->CopyPixels(nullptr, w * 4, w * h * 4, reinterpret_cast<BYTE*>(out.colors.data())));
    for (uint32_t& c : out.colors) c &= 0xFFFFFF;
  }
  if (converter) converter->Release();
  if (frame) frame->Release();
  if (decoder) decoder->Release();
  if (stream) stream->Release();
  if (factory) factory->Release();
  if (SUCCEEDED(com)) CoUninitialize();
  return out;
}

// ---- files -------------------------------------------------------------------

inline std::string uniqueFolder(const char* what) {
  static int made = 0;
  return std::string("c:\\vorlith-") + what + "-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(GetTickCount()) + "-" + std::to_string(made++);
}

inline bool writeBytes(const std::string& path, const std::string& content) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  WriteFile(f, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(f);
  return written == content.size();
}

inline std::vector<uint8_t> readBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return bytes;
  uint8_t buffer[4096];
  DWORD got = 0;
  while (ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  CloseHandle(f);
  return bytes;
}

inline bool pathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The names in a folder, sorted; empty when the folder is missing.
inline std::vector<std::string> folderNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

// Deletes a test folder and everything in it.
inline void removeFolder(const std::string& folder) {
  for (const std::string& name : folderNames(folder)) {
    const std::string path = folder + "\\" + name;
    if (!DeleteFileA(path.c_str())) removeFolder(path);
  }
  RemoveDirectoryA(folder.c_str());
}
