// A shared object in the video library's place that is not this build's MP4
// writer: its table says another version.
#include "media/video_module.h"

namespace {

const VideoModule module = {VideoModuleVersion + 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const VideoModule* vorlith_video_module() { return &module; }
