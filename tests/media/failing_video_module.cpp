// A video library for a test build of vorlith-render: FFmpeg's MP4 writer
// whose encoder fails at the fourth frame, as an encoder that runs out of
// memory mid-clip would.
#include "media/video_module.h"

namespace {

constexpr uint32_t FailingFrame = 3;

bool failingSend(VideoWriter& w, VideoPicture& p, std::string& error) {
  if (w.frames == FailingFrame) {
    error = "cannot encode the video: the encoder failed at frame 3";
    return false;
  }
  return sendVideoPicture(w, p, error);
}

bool openOnStream(VideoWriter& w, std::FILE* out, uint32_t width, uint32_t height, uint32_t fps, std::string& error) {
  return openVideoWriter(w, out, width, height, fps, error);
}

const VideoModule module = {VideoModuleVersion, openOnStream,      openVideoPicture, convertVideoPicture,
                            failingSend,        closeVideoPicture, closeVideoWriter, abandonVideoWriter};

}  // namespace

extern "C" __attribute__((visibility("default"))) const VideoModule* vorlith_video_module() { return &module; }
