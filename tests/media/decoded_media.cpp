#include "tests/media/decoded_media.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

std::string avReason(const char* step, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return std::string(step) + ": " + text;
}

// Moves every frame the decoder has ready into the record.
void takeFrames(AVCodecContext* decoder, DecodedVideo& video) {
  for (;;) {
    AVFrame* frame = av_frame_alloc();
    if (frame == nullptr || avcodec_receive_frame(decoder, frame) != 0) {
      av_frame_free(&frame);
      return;
    }
    video.frames.push_back(frame);
  }
}

// Everything after the file is open; the caller frees what this allocates, whatever it returns.
bool decodeOpened(AVFormatContext* input, AVCodecContext*& decoder, AVPacket*& packet, DecodedVideo& video,
                  std::string& error) {
  int code = avformat_find_stream_info(input, nullptr);
  if (code < 0) {
    error = avReason("avformat_find_stream_info", code);
    return false;
  }
  const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) {
    error = avReason("av_find_best_stream", index);
    return false;
  }
  const AVStream* stream = input->streams[index];
  const AVCodecParameters* par = stream->codecpar;
  video.codec = par->codec_id;
  video.width = par->width;
  video.height = par->height;
  video.format = par->format;
  video.colorSpace = par->color_space;
  video.colorRange = par->color_range;
  video.frameCount = stream->nb_frames;
  video.averageRate = stream->avg_frame_rate;
  video.baseRate = stream->r_frame_rate;
  video.timeBase = stream->time_base;

  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  if (codec == nullptr) {
    error = std::string("no decoder for ") + avcodec_get_name(par->codec_id);
    return false;
  }
  decoder = avcodec_alloc_context3(codec);
  packet = av_packet_alloc();
  if (decoder == nullptr || packet == nullptr) {
    error = "out of memory";
    return false;
  }
  if ((code = avcodec_parameters_to_context(decoder, par)) < 0) {
    error = avReason("avcodec_parameters_to_context", code);
    return false;
  }
  if ((code = avcodec_open2(decoder, codec, nullptr)) != 0) {
    error = avReason("avcodec_open2", code);
    return false;
  }
  while (av_read_frame(input, packet) >= 0) {
    if (packet->stream_index == index && avcodec_send_packet(decoder, packet) < 0) ++video.refusedPackets;
    av_packet_unref(packet);
    takeFrames(decoder, video);
  }
  avcodec_send_packet(decoder, nullptr);  // hands over the frames held back for reordering
  takeFrames(decoder, video);
  return true;
}

uint8_t toByte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

std::string gifReason(int code) {
  const char* text = GifErrorString(code);
  return text != nullptr ? text : "giflib error " + std::to_string(code);
}

}  // namespace

bool decodeVideo(const std::string& path, DecodedVideo& video, std::string& error) {
  video = DecodedVideo{};
  AVFormatContext* input = nullptr;
  const int code = avformat_open_input(&input, path.c_str(), nullptr, nullptr);
  if (code != 0) {
    error = avReason("avformat_open_input", code);
    return false;
  }
  AVCodecContext* decoder = nullptr;
  AVPacket* packet = nullptr;
  const bool decoded = decodeOpened(input, decoder, packet, video, error);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&input);
  if (!decoded) releaseVideo(video);
  return decoded;
}

void releaseVideo(DecodedVideo& video) {
  for (AVFrame*& frame : video.frames) av_frame_free(&frame);
  video.frames.clear();
}

int64_t frameNumberOf(const DecodedVideo& video, const AVFrame& frame, uint32_t fps) {
  return av_rescale_q(frame.best_effort_timestamp, video.timeBase, AVRational{1, static_cast<int>(fps)});
}

std::array<uint8_t, 3> rgbOf(const AVFrame& frame, int x, int y) {
  const double luma = 1.164383 * (frame.data[0][y * frame.linesize[0] + x] - 16);
  const double u = frame.data[1][(y / 2) * frame.linesize[1] + x / 2] - 128.0;
  const double v = frame.data[2][(y / 2) * frame.linesize[2] + x / 2] - 128.0;
  return {toByte(luma + 1.596027 * v), toByte(luma - 0.391762 * u - 0.812968 * v), toByte(luma + 2.017232 * u)};
}

GifFileType* readGif(const std::string& path, std::string& error) {
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  if (gif == nullptr) {
    error = gifReason(code);
    return nullptr;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    error = gifReason(gif->Error);
    DGifCloseFile(gif, &code);
    return nullptr;
  }
  return gif;
}

bool loopsForever(const SavedImage& first) {
  for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
    const ExtensionBlock& app = first.ExtensionBlocks[i];
    const ExtensionBlock& sub = first.ExtensionBlocks[i + 1];
    if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
        std::memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0) {
      return sub.Function == CONTINUE_EXT_FUNC_CODE && sub.ByteCount == 3 && sub.Bytes[0] == 1 && sub.Bytes[1] == 0 &&
             sub.Bytes[2] == 0;
    }
  }
  return false;
}
