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

std::string gifFailure(const GifFileType* gif, const char* what) {
  // A short write is the file's fault and errno says why (giflib calls one in the middle of an
  // image a full disk); anything else is giflib's own.
  if (gif->Error == E_GIF_ERR_WRITE_FAILED || gif->Error == E_GIF_ERR_DISK_IS_FULL) {
    return std::string(what) + ": " + std::strerror(errno != 0 ? errno : EIO);
  }
  const char* reason = GifErrorString(gif->Error);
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

// Into an encoder's buffer; giflib counts a short write as a failure.
int appendToEncoder(GifFileType* gif, const GifByteType* bytes, int count) {
  std::vector<uint8_t>& to = *static_cast<GifFrameEncoder*>(gif->UserData)->bytes;
  to.insert(to.end(), bytes, bytes + count);
  return count;
}

// The screen descriptor with the palette as the global color table; false
// with `outOfMemory` set where the table could not be made.
bool putScreen(GifFileType* gif, uint32_t width, uint32_t height, const uint32_t palette[256], bool& outOfMemory) {
  GifColorType colors[256];
  for (int i = 0; i < 256; ++i) {
    colors[i].Red = static_cast<GifByteType>(palette[i] >> 16);
    colors[i].Green = static_cast<GifByteType>(palette[i] >> 8);
    colors[i].Blue = static_cast<GifByteType>(palette[i]);
  }
  ColorMapObject* map = GifMakeMapObject(256, colors);
  outOfMemory = map == nullptr;
  if (map == nullptr) return false;
  // giflib keeps its own copy of the global table.
  const bool screen = EGifPutScreenDesc(gif, static_cast<int>(width), static_cast<int>(height), 8, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  return screen;
}

// Frame `frame` at `fps`: its delay, descriptor and compressed rows. Each
// image's LZW starts afresh, so these bytes are the same whatever came before.
bool putFrame(GifFileType* gif, uint32_t frame, uint32_t fps, uint32_t width, uint32_t height, const uint8_t* pixels,
              uint32_t pitch, std::vector<uint8_t>& row) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = static_cast<int>(frameStartCs(uint64_t{frame} + 1, fps) - frameStartCs(frame, fps));
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const size_t extensionSize = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionSize), extension) != GIF_OK ||
      EGifPutImageDesc(gif, 0, 0, static_cast<int>(width), static_cast<int>(height), false, nullptr) != GIF_OK) {
    return false;
  }
  for (uint32_t y = 0; y < height; ++y) {
    // giflib masks the row it is given in place.
    std::memcpy(row.data(), pixels + static_cast<size_t>(y) * pitch, width);
    if (EGifPutLine(gif, row.data(), static_cast<int>(width)) != GIF_OK) return false;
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
  bool outOfMemory = false;
  const bool screen = putScreen(w.gif, width, height, palette, outOfMemory);
  if (outOfMemory) {
    error = "cannot start a GIF: out of memory";
    release(w);
    return false;
  }
  if (!screen || !putLoopForever(w.gif)) {
    error = gifFailure(w.gif, "cannot start the GIF");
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
  if (!putFrame(w.gif, w.frames, w.fps, w.width, w.height, pixels, pitch, w.row)) {
    error = gifFailure(w.gif, "cannot write a GIF frame");
    return false;
  }
  ++w.frames;
  return true;
}

bool writeGifFrameBytes(GifWriter& w, const std::vector<uint8_t>& bytes, std::string& error) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), w.file) != bytes.size()) {
    error = std::string("cannot write a GIF frame: ") + std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  ++w.frames;
  return true;
}

bool openGifFrameEncoder(GifFrameEncoder& e, uint32_t width, uint32_t height, const uint32_t palette[256],
                         uint32_t fps, std::string& error) {
  e = GifFrameEncoder{};
  if (!fitsGif(width, height, fps, error)) return false;
  e.bytes = &e.header;
  int code = E_GIF_SUCCEEDED;
  e.gif = EGifOpen(&e, appendToEncoder, &code);
  if (e.gif == nullptr) {
    const char* reason = GifErrorString(code);
    error = "cannot start a GIF: " + std::string(reason != nullptr ? reason : "giflib error");
    return false;
  }
  e.width = width;
  e.height = height;
  e.fps = fps;
  e.row.resize(width);
  // The screen descriptor and its table set up the compression as in the file; its bytes go.
  EGifSetGifVersion(e.gif, true);
  bool outOfMemory = false;
  if (!putScreen(e.gif, width, height, palette, outOfMemory)) {
    error = gifFailure(e.gif, "cannot start the GIF");
    closeGifFrameEncoder(e);
    return false;
  }
  return true;
}

bool encodeGifFrame(GifFrameEncoder& e, uint32_t frame, const uint8_t* pixels, uint32_t pitch,
                    std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  e.bytes = &bytes;
  const bool ok = putFrame(e.gif, frame, e.fps, e.width, e.height, pixels, pitch, e.row);
  e.bytes = &e.header;
  e.header.clear();
  if (!ok) error = gifFailure(e.gif, "cannot compress a GIF frame");
  return ok;
}

void closeGifFrameEncoder(GifFrameEncoder& e) {
  if (e.gif != nullptr) {
    e.bytes = &e.header;  // the trailer
    EGifCloseFile(e.gif, nullptr);
  }
  e = GifFrameEncoder{};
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
