#include "media/gif_writer.h"

#include <gif_lib.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr uint32_t MaxGifSide = 65535;

// giflib writes through this, so the errors of the file reach errno.
int writeToFile(GifFileType* gif, const GifByteType* bytes, int count) {
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<size_t>(count), static_cast<std::FILE*>(gif->UserData)));
}

// Centiseconds from the start of the clip to frame f, rounded half up.
uint64_t frameStartCs(uint64_t f, uint32_t fps) { return (200 * f + fps) / (2 * uint64_t{fps}); }

std::string gifFailure(const GifWriter& w, const char* what) {
  // A short write is the file's fault and errno says why (giflib calls one in the middle of an
  // image a full disk); anything else is giflib's own.
  if (w.gif->Error == E_GIF_ERR_WRITE_FAILED || w.gif->Error == E_GIF_ERR_DISK_IS_FULL) {
    return std::string(what) + ": " + std::strerror(errno != 0 ? errno : EIO);
  }
  const char* reason = GifErrorString(w.gif->Error);
  return std::string(what) + ": " + (reason != nullptr ? reason : "giflib error");
}

void release(GifWriter& w) {
  if (w.gif != nullptr) EGifCloseFile(w.gif, nullptr);  // frees giflib's state; no file of its own
  if (w.ownsFile && w.file != nullptr) std::fclose(w.file);
  w = GifWriter{};
}

// NETSCAPE2.0 application extension: sub-block 1 carries the loop count, 0 for forever.
bool putLoopForever(GifFileType* gif) {
  static const GifByteType app[11] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType loop[3] = {1, 0, 0};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof app, app) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool fitsGif(uint32_t width, uint32_t height, uint32_t fps, std::string& error) {
  if (width == 0 || height == 0 || width > MaxGifSide || height > MaxGifSide) {
    error = "a GIF frame is 1..65535 pixels a side, not " + std::to_string(width) + "x" + std::to_string(height);
    return false;
  }
  if (fps == 0) {
    error = "a GIF needs at least 1 frame a second";
    return false;
  }
  return true;
}

}  // namespace

bool openGifWriter(GifWriter& w, std::FILE* out, uint32_t width, uint32_t height, const uint32_t palette[256],
                   uint32_t fps, std::string& error) {
  w = GifWriter{};
  if (!fitsGif(width, height, fps, error)) return false;
  w.file = out;
  int code = E_GIF_SUCCEEDED;
  w.gif = EGifOpen(w.file, writeToFile, &code);
  if (w.gif == nullptr) {
    const char* reason = GifErrorString(code);
    error = "cannot start a GIF: " + std::string(reason != nullptr ? reason : "giflib error");
    release(w);
    return false;
  }
  w.width = width;
  w.height = height;
  w.fps = fps;
  w.row.resize(width);

  // The loop extension is GIF89a; giflib would otherwise stamp the file 87a.
  EGifSetGifVersion(w.gif, true);
  GifColorType colors[256];
  for (int i = 0; i < 256; ++i) {
    colors[i].Red = static_cast<GifByteType>(palette[i] >> 16);
    colors[i].Green = static_cast<GifByteType>(palette[i] >> 8);
    colors[i].Blue = static_cast<GifByteType>(palette[i]);
  }
  ColorMapObject* map = GifMakeMapObject(256, colors);
  if (map == nullptr) {
    error = "cannot start a GIF: out of memory";
    release(w);
    return false;
  }
  // giflib keeps its own copy of the global table.
  const bool screen = EGifPutScreenDesc(w.gif, static_cast<int>(width), static_cast<int>(height), 8, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  if (!screen || !putLoopForever(w.gif)) {
    error = gifFailure(w, "cannot start the GIF");
    release(w);
    return false;
  }
  return true;
}

bool openGifWriter(GifWriter& w, const std::string& path, uint32_t width, uint32_t height, const uint32_t palette[256],
                   uint32_t fps, std::string& error) {
  w = GifWriter{};
  if (!fitsGif(width, height, fps, error)) return false;  // before the file is created
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  if (!openGifWriter(w, file, width, height, palette, fps, error)) {
    std::fclose(file);
    return false;
  }
  w.ownsFile = true;
  return true;
}

bool writeGifFrame(GifWriter& w, const uint8_t* pixels, uint32_t pitch, std::string& error) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = static_cast<int>(frameStartCs(w.frames + 1, w.fps) - frameStartCs(w.frames, w.fps));
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const size_t extensionSize = EGifGCBToExtension(&control, extension);

  if (EGifPutExtension(w.gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionSize), extension) != GIF_OK ||
      EGifPutImageDesc(w.gif, 0, 0, static_cast<int>(w.width), static_cast<int>(w.height), false, nullptr) != GIF_OK) {
    error = gifFailure(w, "cannot write a GIF frame");
    return false;
  }
  for (uint32_t y = 0; y < w.height; ++y) {
    std::memcpy(w.row.data(), pixels + static_cast<size_t>(y) * pitch, w.width);
    if (EGifPutLine(w.gif, w.row.data(), static_cast<int>(w.width)) != GIF_OK) {
      error = gifFailure(w, "cannot write a GIF frame");
      return false;
    }
  }
  ++w.frames;
  return true;
}

bool closeGifWriter(GifWriter& w, std::string& error) {
  // EGifCloseFile writes the trailer but does not report a failed write; the stream remembers it.
  int code = E_GIF_SUCCEEDED;
  const bool closed = EGifCloseFile(w.gif, &code) == GIF_OK;
  w.gif = nullptr;
  const bool written = !std::ferror(w.file);
  errno = 0;
  const bool flushed = (w.ownsFile ? std::fclose(w.file) : std::fflush(w.file)) == 0;
  const int flushErrno = errno;
  w.file = nullptr;
  release(w);
  if (!closed) {
    const char* reason = GifErrorString(code);
    error = "cannot finish the GIF: " + std::string(reason != nullptr ? reason : "giflib error");
    return false;
  }
  if (!written || !flushed) {
    error = std::string("cannot finish the GIF: ") + std::strerror(flushErrno != 0 ? flushErrno : EIO);
    return false;
  }
  return true;
}

void abandonGifWriter(GifWriter& w) { release(w); }
