#pragma once
// An animated GIF of palette frames, written one frame at a time through giflib.
// A frame's compressed bytes depend on nothing but the frame, its number and the rate, so
// frames may be compressed on several threads at once (GifFrameEncoder, one a thread) and
// written in order (writeGifFrameBytes); the file is the same byte for byte.
//
// The palette is the file's global color table and every frame is a full-size image of its
// indices, so nothing is quantized. The clip loops forever. Frame f is shown from
// T = f*1000/fps ms: GIF delays are whole centiseconds, so frame f lasts
// round(100*(f+1)/fps) - round(100*f/fps) cs and the clip keeps its total length. Most players
// show delays below 2 cs as 10 cs, so above 50 fps a GIF plays slower than it should.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct GifFileType;

struct GifWriter {
  GifFileType* gif = nullptr;
  std::FILE* file = nullptr;  // giflib writes through a callback, so its errors reach errno
  bool ownsFile = false;      // opened by path: closed with the writer
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t fps = 0;
  uint32_t frames = 0;       // frames written so far
  std::vector<uint8_t> row;  // giflib masks the row it is given in place, so it gets a copy
};

// Starts a clip on `out`, which stays the caller's, for width x height frames (1..65535 each)
// shown at `fps` (>= 1); palette: 256 colors 0x00RRGGBB. The file is written front to back, so
// `out` may be a pipe. False with a one-line reason in `error`; nothing is left open.
bool openGifWriter(GifWriter& w, std::FILE* out, uint32_t width, uint32_t height, const uint32_t palette[256],
                   uint32_t fps, std::string& error);

// The same on `path`, created (truncating) and closed with the writer; the file may have been
// created when this fails.
bool openGifWriter(GifWriter& w, const std::string& path, uint32_t width, uint32_t height, const uint32_t palette[256],
                   uint32_t fps, std::string& error);

// pixels: height rows of `pitch` bytes, row 0 the top one; the first `width` of each are shown.
bool writeGifFrame(GifWriter& w, const uint8_t* pixels, uint32_t pitch, std::string& error);

// Compresses frames apart from the file, one encoder a thread: a frame's graphic control
// extension, image descriptor and LZW data, the bytes writeGifFrame would put in the file for
// that frame.
struct GifFrameEncoder {
  GifFileType* gif = nullptr;  // writes into `bytes`
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t fps = 0;
  std::vector<uint8_t> row;
  std::vector<uint8_t>* bytes = nullptr;  // where the frame being compressed goes
  std::vector<uint8_t> header;            // what giflib writes before the first frame, dropped
};

// An encoder for the frames of clips of width x height at `fps`, with the same checks and
// color table as openGifWriter. False with a one-line reason; nothing left open.
bool openGifFrameEncoder(GifFrameEncoder& e, uint32_t width, uint32_t height, const uint32_t palette[256],
                         uint32_t fps, std::string& error);

// Frame number `frame` of the clip, replacing what `bytes` held.
bool encodeGifFrame(GifFrameEncoder& e, uint32_t frame, const uint8_t* pixels, uint32_t pitch,
                    std::vector<uint8_t>& bytes, std::string& error);

void closeGifFrameEncoder(GifFrameEncoder& e);

// The next frame of the clip as encodeGifFrame made it, written as it is.
bool writeGifFrameBytes(GifWriter& w, const std::vector<uint8_t>& bytes, std::string& error);

// Finishes the file, flushes it and releases everything; false when the file could not be
// completed.
bool closeGifWriter(GifWriter& w, std::string& error);

// Releases everything after a failure without finishing (the caller deletes the file).
void abandonGifWriter(GifWriter& w);
