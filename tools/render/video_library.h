#pragma once
// The MP4 writer's shared object (media/video_module.h), loaded only for
// --video: every other run starts without FFmpeg's libraries. It lies at
// videoModulePath from the program's own folder (the package's
// /usr/lib/<multiarch>/vorlith/vorlith-video.so beside /usr/bin; the same place relative
// to the program in the build).
#include <string>

#include "media/video_module.h"

// Relative to the program's folder; each build of the program says where (video_module_path.cpp).
extern const char* const videoModulePath;

// The module's table; null with one line in `error` ("cannot load the video
// library ...: why") when the object is missing, cannot be loaded, or is not
// the writer this program was built with. Stays loaded until the process ends.
const VideoModule* loadVideoLibrary(std::string& error);
