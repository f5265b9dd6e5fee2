#pragma once
// The writers' files read back as a player would: an MP4 decoded with libavformat and
// libavcodec, its pictures turned back into RGB, and a GIF slurped by giflib. Shared by the
// writers' own tests and by the tests of vorlith-render's clips, which decode the same files.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gif_lib.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// An MP4's video stream as the container describes it, and every picture the decoder gave.
struct DecodedVideo {
  AVCodecID codec = AV_CODEC_ID_NONE;
  int width = 0, height = 0;     // as stored, padding included
  int format = AV_PIX_FMT_NONE;  // the stream's; each frame says its own
  AVColorSpace colorSpace = AVCOL_SPC_UNSPECIFIED;
  AVColorRange colorRange = AVCOL_RANGE_UNSPECIFIED;
  int64_t frameCount = 0;  // as the container counts them
  AVRational averageRate{0, 1};
  AVRational baseRate{0, 1};  // r_frame_rate: the lowest rate that times every frame
  AVRational timeBase{0, 1};
  int refusedPackets = 0;        // the stream's packets the decoder would not take
  std::vector<AVFrame*> frames;  // in the order decoded, the flushed ones last
};

// Every frame of the file's best video stream, into a record that holds none. False with the
// step that failed in `error`, and then nothing is left to release.
bool decodeVideo(const std::string& path, DecodedVideo& video, std::string& error);
// Frees the frames: LeakSanitizer runs these tests too.
void releaseVideo(DecodedVideo& video);

// Which frame of a clip at `fps` the frame's timestamp falls on.
int64_t frameNumberOf(const DecodedVideo& video, const AVFrame& frame, uint32_t fps);

// How far a decoded picture is from the colors written, over every channel: the mean and the
// largest difference, in levels of 255.
struct PictureError {
  double mean;
  int max;
};

// A yuv420p pixel in RGB by BT.601, limited range: what swscale writes and the stream says.
std::array<uint8_t, 3> rgbOf(const AVFrame& frame, int x, int y);

// The whole GIF, or nullptr with giflib's reason in `error`. DGifCloseFile frees it.
GifFileType* readGif(const std::string& path, std::string& error);

// The NETSCAPE2.0 block and its loop sub-block with a count of 0, as DGifSlurp files them
// with the first image.
bool loopsForever(const SavedImage& first);
