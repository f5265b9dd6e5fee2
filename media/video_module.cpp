// The table of the shared object that holds the MP4 writer; the only symbol it exports.
#include "media/video_module.h"

namespace {

bool openOnStream(VideoWriter& w, std::FILE* out, uint32_t width, uint32_t height, uint32_t fps, std::string& error) {
  return openVideoWriter(w, out, width, height, fps, error);
}

const VideoModule module = {VideoModuleVersion, openOnStream,     openVideoPicture, convertVideoPicture,
                            sendVideoPicture,   closeVideoPicture, closeVideoWriter, abandonVideoWriter};

}  // namespace

extern "C" __attribute__((visibility("default"))) const VideoModule* vorlith_video_module() { return &module; }
