#pragma once
// An H.264 video in MP4 of palette frames, written one frame at a time through FFmpeg.
//
// Frames go through swscale as 8-bit palette pictures straight into yuv420p (BT.601 matrix,
// limited range, tagged so), at `fps` frames a second: time base 1/fps, frame f has pts f.
// The encoder is libx264 at crf 18 where FFmpeg has it, else its default H.264 encoder.
// yuv420p needs an even width and height: an odd width or height is padded by one, the last
// column or row repeated, so a 37x21 clip is stored as 38x22.
// Opening silences FFmpeg's log, for the whole process: failures come back as one-line reasons.
// A frame's conversion depends on nothing but the frame and the palette, so frames may be
// converted on several threads at once (a VideoPicture each) and sent in order.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct AVStream;
struct SwsContext;

// A frame in the encoder's yuv420p, converted apart from the writer.
struct VideoPicture {
  AVFrame* frame = nullptr;
  SwsContext* scaler = nullptr;
  uint32_t width = 0;  // as given
  uint32_t height = 0;
  std::vector<uint8_t> padded;  // odd sizes only: the indices with the repeated column or row
};

struct VideoWriter {
  std::FILE* file = nullptr;  // the muxer writes and seeks through it, so its errors reach errno
  bool ownsFile = false;      // opened by path: closed with the writer
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVStream* stream = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  VideoPicture picture;  // writeVideoFrame's, reused
  uint32_t width = 0;    // as given
  uint32_t height = 0;
  uint32_t frames = 0;  // frames sent so far
};

// Starts an MP4 on `out`, which stays the caller's, for width x height frames (1..16384 each)
// shown at `fps` (>= 1). MP4 keeps its index at the end and goes back to fill in sizes, so
// `out` must be seekable: not a pipe. False with a one-line reason in `error`; nothing is
// left open.
bool openVideoWriter(VideoWriter& w, std::FILE* out, uint32_t width, uint32_t height, uint32_t fps,
                     std::string& error);

// The same on `path` (always MP4, whatever its extension), created (truncating) and closed with
// the writer; the file may have been created when this fails.
bool openVideoWriter(VideoWriter& w, const std::string& path, uint32_t width, uint32_t height, uint32_t fps,
                     std::string& error);

// pixels: height rows of `pitch` bytes, row 0 the top one; the first `width` of each are shown.
// palette: 256 colors 0x00RRGGBB.
bool writeVideoFrame(VideoWriter& w, const uint8_t* pixels, uint32_t pitch, const uint32_t palette[256],
                     std::string& error);

// A picture for frames of width x height (1..16384 each); false with a one-line reason and
// nothing left.
bool openVideoPicture(VideoPicture& p, uint32_t width, uint32_t height, std::string& error);

// The frame (as for writeVideoFrame) converted into the picture.
bool convertVideoPicture(VideoPicture& p, const uint8_t* pixels, uint32_t pitch, const uint32_t palette[256],
                         std::string& error);

// The picture as the writer's next frame; the picture may be converted again at once.
bool sendVideoPicture(VideoWriter& w, VideoPicture& p, std::string& error);

void closeVideoPicture(VideoPicture& p);

// Drains the encoder, writes the trailer, flushes the file and releases everything; false when
// the file could not be completed.
bool closeVideoWriter(VideoWriter& w, std::string& error);

// Releases everything after a failure without finishing (the caller deletes the file).
void abandonVideoWriter(VideoWriter& w);
