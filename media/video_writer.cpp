#include "media/video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

constexpr uint32_t MaxVideoSide = 16384;
// The muxer's buffer in front of the file, as large as FFmpeg's own file protocol takes.
constexpr int IoBufferBytes = 32768;

std::string avError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

void releasePicture(VideoPicture& p) {
  sws_freeContext(p.scaler);
  av_frame_free(&p.frame);
  p = VideoPicture{};
}

void release(VideoWriter& w) {
  releasePicture(w.picture);
  av_packet_free(&w.packet);
  avcodec_free_context(&w.codec);
  avformat_free_context(w.format);  // frees the stream as well, not the I/O context
  if (w.io != nullptr) av_freep(&w.io->buffer);
  avio_context_free(&w.io);
  if (w.ownsFile && w.file != nullptr) std::fclose(w.file);
  w = VideoWriter{};
}

int writeToFile(void* file, uint8_t* bytes, int count) {
  if (std::fwrite(bytes, 1, static_cast<size_t>(count), static_cast<std::FILE*>(file)) == static_cast<size_t>(count)) {
    return count;
  }
  return AVERROR(errno != 0 ? errno : EIO);
}

int64_t seekInFile(void* opaque, int64_t offset, int whence) {
  std::FILE* file = static_cast<std::FILE*>(opaque);
  if (whence & AVSEEK_SIZE) return AVERROR(ENOSYS);  // the muxer does without the size
  if (fseeko(file, offset, whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno);
  return ftello(file);
}

bool fitsVideo(uint32_t width, uint32_t height, uint32_t fps, std::string& error) {
  if (width == 0 || height == 0 || width > MaxVideoSide || height > MaxVideoSide) {
    error = "a video frame is 1..16384 pixels a side, not " + std::to_string(width) + "x" + std::to_string(height);
    return false;
  }
  if (fps == 0) {
    error = "a video needs at least 1 frame a second";
    return false;
  }
  return true;
}

bool fail(VideoWriter& w, std::string& error, std::string reason) {
  error = std::move(reason);
  release(w);
  return false;
}

bool takesYuv420p(const AVCodec* encoder) {
  if (encoder->pix_fmts == nullptr) return true;  // the encoder does not say; let opening decide
  for (const AVPixelFormat* f = encoder->pix_fmts; *f != AV_PIX_FMT_NONE; ++f) {
    if (*f == AV_PIX_FMT_YUV420P) return true;
  }
  return false;
}

// Hands every packet the encoder has ready to the muxer.
bool writePackets(VideoWriter& w, std::string& error) {
  for (;;) {
    int result = avcodec_receive_packet(w.codec, w.packet);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) {
      error = "cannot encode the video: " + avError(result);
      return false;
    }
    // Every frame lasts one tick; without it the muxer guesses the last frame's duration.
    if (w.packet->duration == 0) w.packet->duration = 1;
    av_packet_rescale_ts(w.packet, w.codec->time_base, w.stream->time_base);
    w.packet->stream_index = w.stream->index;
    result = av_interleaved_write_frame(w.format, w.packet);
    av_packet_unref(w.packet);
    if (result < 0) {
      error = "cannot write the video: " + avError(result);
      return false;
    }
  }
}

}  // namespace

bool openVideoWriter(VideoWriter& w, std::FILE* out, uint32_t width, uint32_t height, uint32_t fps,
                     std::string& error) {
  w = VideoWriter{};
  if (!fitsVideo(width, height, fps, error)) return false;
  if (ftello(out) < 0) {
    error = "an MP4 file needs an output it can seek in, not a pipe";
    return false;
  }
  // The encoder and the muxer report progress and statistics, and their failures
  // once more beside the reasons given here.
  av_log_set_level(AV_LOG_QUIET);

  const int paddedWidth = static_cast<int>(width + (width & 1));
  const int paddedHeight = static_cast<int>(height + (height & 1));
  const AVRational timeBase{1, static_cast<int>(fps)};

  // By name: the file name's extension need not say MP4.
  w.file = out;
  int result = avformat_alloc_output_context2(&w.format, nullptr, "mp4", nullptr);
  if (result < 0 || w.format == nullptr) return fail(w, error, "cannot set up an MP4 file: " + avError(result));
  uint8_t* buffer = static_cast<uint8_t*>(av_malloc(IoBufferBytes));
  w.io = buffer == nullptr ? nullptr : avio_alloc_context(buffer, IoBufferBytes, 1, out, nullptr, writeToFile, seekInFile);
  if (w.io == nullptr) {
    av_free(buffer);
    return fail(w, error, "cannot set up an MP4 file: out of memory");
  }
  w.format->pb = w.io;
  w.format->flags |= AVFMT_FLAG_CUSTOM_IO;

  const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
  const bool x264 = encoder != nullptr;
  if (!x264) encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
  if (encoder == nullptr) return fail(w, error, "this FFmpeg has no H.264 encoder");
  if (!takesYuv420p(encoder))
    return fail(w, error, std::string("the H.264 encoder ") + encoder->name + " does not take yuv420p");

  w.stream = avformat_new_stream(w.format, nullptr);
  w.codec = avcodec_alloc_context3(encoder);
  w.packet = av_packet_alloc();
  if (w.stream == nullptr || w.codec == nullptr || w.packet == nullptr) {
    return fail(w, error, "cannot set up the video: out of memory");
  }
  AVCodecContext* c = w.codec;
  c->width = paddedWidth;
  c->height = paddedHeight;
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->time_base = timeBase;
  c->framerate = AVRational{static_cast<int>(fps), 1};
  c->sample_aspect_ratio = AVRational{1, 1};
  // What swscale produces by default; players guess otherwise, often BT.709 for large frames.
  c->colorspace = AVCOL_SPC_SMPTE170M;
  c->color_range = AVCOL_RANGE_MPEG;
  if (w.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (x264) {
    result = av_opt_set(c->priv_data, "crf", "18", 0);
    if (result < 0) return fail(w, error, "cannot set the quality of libx264: " + avError(result));
  } else {
    // Other encoders default to a low bit rate; about a quarter bit a pixel keeps detail.
    c->bit_rate = static_cast<int64_t>(paddedWidth) * paddedHeight * fps / 4;
  }
  result = avcodec_open2(c, encoder, nullptr);
  if (result < 0)
    return fail(w, error, std::string("cannot open the H.264 encoder ") + encoder->name + ": " + avError(result));
  result = avcodec_parameters_from_context(w.stream->codecpar, c);
  if (result < 0) return fail(w, error, "cannot set up the video stream: " + avError(result));
  w.stream->time_base = timeBase;
  w.stream->avg_frame_rate = c->framerate;

  if (!openVideoPicture(w.picture, width, height, error)) {
    release(w);
    return false;
  }

  result = avformat_write_header(w.format, nullptr);
  if (result < 0) return fail(w, error, "cannot write the MP4 header: " + avError(result));
  w.width = width;
  w.height = height;
  return true;
}

bool openVideoWriter(VideoWriter& w, const std::string& path, uint32_t width, uint32_t height, uint32_t fps,
                     std::string& error) {
  w = VideoWriter{};
  if (!fitsVideo(width, height, fps, error)) return false;  // before the file is created
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  if (!openVideoWriter(w, file, width, height, fps, error)) {
    std::fclose(file);
    return false;
  }
  w.ownsFile = true;
  return true;
}

bool openVideoPicture(VideoPicture& p, uint32_t width, uint32_t height, std::string& error) {
  p = VideoPicture{};
  if (!fitsVideo(width, height, 1, error)) return false;
  const int paddedWidth = static_cast<int>(width + (width & 1));
  const int paddedHeight = static_cast<int>(height + (height & 1));
  p.frame = av_frame_alloc();
  if (p.frame == nullptr) {
    error = "cannot set up the video: out of memory";
    return false;
  }
  p.frame->format = AV_PIX_FMT_YUV420P;
  p.frame->width = paddedWidth;
  p.frame->height = paddedHeight;
  const int result = av_frame_get_buffer(p.frame, 0);
  if (result < 0) {
    error = "cannot set up the video: " + avError(result);
    releasePicture(p);
    return false;
  }
  p.scaler = sws_getContext(paddedWidth, paddedHeight, AV_PIX_FMT_PAL8, paddedWidth, paddedHeight, AV_PIX_FMT_YUV420P,
                            SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (p.scaler == nullptr) {
    error = "cannot set up the palette conversion";
    releasePicture(p);
    return false;
  }
  p.width = width;
  p.height = height;
  if (width != static_cast<uint32_t>(paddedWidth) || height != static_cast<uint32_t>(paddedHeight)) {
    p.padded.resize(static_cast<size_t>(paddedWidth) * paddedHeight);
  }
  return true;
}

bool convertVideoPicture(VideoPicture& p, const uint8_t* pixels, uint32_t pitch, const uint32_t palette[256],
                         std::string& error) {
  const int paddedWidth = p.frame->width;
  const int paddedHeight = p.frame->height;
  const uint8_t* indices = pixels;
  int stride = static_cast<int>(pitch);
  if (!p.padded.empty()) {
    // An index copy, one byte a pixel: the last column and row repeated into the padding.
    for (int y = 0; y < paddedHeight; ++y) {
      const uint8_t* from = pixels + static_cast<size_t>(std::min<uint32_t>(y, p.height - 1)) * pitch;
      uint8_t* to = p.padded.data() + static_cast<size_t>(y) * paddedWidth;
      std::memcpy(to, from, p.width);
      if (static_cast<uint32_t>(paddedWidth) > p.width) to[p.width] = from[p.width - 1];
    }
    indices = p.padded.data();
    stride = paddedWidth;
  }
  // swscale reads the palette on every call, as 0xAARRGGBB words.
  uint32_t colors[256];
  for (int i = 0; i < 256; ++i) colors[i] = 0xFF000000u | palette[i];

  // The encoder may still hold the previous picture.
  const int result = av_frame_make_writable(p.frame);
  if (result < 0) {
    error = "cannot encode the video: " + avError(result);
    return false;
  }
  const uint8_t* const source[4] = {indices, reinterpret_cast<const uint8_t*>(colors), nullptr, nullptr};
  const int sourceStride[4] = {stride, 0, 0, 0};
  if (sws_scale(p.scaler, source, sourceStride, 0, paddedHeight, p.frame->data, p.frame->linesize) != paddedHeight) {
    error = "cannot convert a frame to yuv420p";
    return false;
  }
  return true;
}

bool sendVideoPicture(VideoWriter& w, VideoPicture& p, std::string& error) {
  if (p.frame->width != w.codec->width || p.frame->height != w.codec->height) {
    error = "cannot encode the video: a frame of another size";
    return false;
  }
  p.frame->pts = w.frames;
  const int result = avcodec_send_frame(w.codec, p.frame);
  if (result < 0) {
    error = "cannot encode the video: " + avError(result);
    return false;
  }
  ++w.frames;
  return writePackets(w, error);
}

void closeVideoPicture(VideoPicture& p) { releasePicture(p); }

bool writeVideoFrame(VideoWriter& w, const uint8_t* pixels, uint32_t pitch, const uint32_t palette[256],
                     std::string& error) {
  return convertVideoPicture(w.picture, pixels, pitch, palette, error) && sendVideoPicture(w, w.picture, error);
}

bool closeVideoWriter(VideoWriter& w, std::string& error) {
  const int drained = avcodec_send_frame(w.codec, nullptr);
  if (drained < 0) return fail(w, error, "cannot finish the video: " + avError(drained));
  if (!writePackets(w, error)) {
    release(w);
    return false;
  }
  // The trailer flushes the muxer's buffer, and a failed write of it is kept in the context.
  int result = av_write_trailer(w.format);
  if (result >= 0 && w.io->error < 0) result = w.io->error;
  if (result < 0) return fail(w, error, "cannot finish the MP4 file: " + avError(result));
  errno = 0;
  const bool flushed = std::fflush(w.file) == 0 && !std::ferror(w.file);
  const int flushErrno = errno;
  if (w.ownsFile) {
    const bool closed = std::fclose(w.file) == 0;
    w.file = nullptr;
    if (!closed && flushed) return fail(w, error, std::string("cannot finish the MP4 file: ") + std::strerror(errno));
  }
  if (!flushed) {
    return fail(w, error, std::string("cannot finish the MP4 file: ") + std::strerror(flushErrno != 0 ? flushErrno : EIO));
  }
  release(w);
  return true;
}

void abandonVideoWriter(VideoWriter& w) { release(w); }
