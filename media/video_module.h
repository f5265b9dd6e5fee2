#pragma once
// The MP4 writer as a shared object of its own (vorlith-video.so), so that a
// program loads FFmpeg only when it writes a video: the object gives one
// table of the writer's entry points under the name VideoModuleEntry. The
// program and the object are built from the same tree; the version guards
// against a stale object beside a newer program.
#include <cstdint>
#include <cstdio>
#include <string>

#include "media/video_writer.h"

constexpr uint32_t VideoModuleVersion = 1;

struct VideoModule {
  uint32_t version;  // VideoModuleVersion of the object
  bool (*open)(VideoWriter& w, std::FILE* out, uint32_t width, uint32_t height, uint32_t fps, std::string& error);
  bool (*openPicture)(VideoPicture& p, uint32_t width, uint32_t height, std::string& error);
  bool (*convert)(VideoPicture& p, const uint8_t* pixels, uint32_t pitch, const uint32_t palette[256],
                  std::string& error);
  bool (*send)(VideoWriter& w, VideoPicture& p, std::string& error);
  void (*closePicture)(VideoPicture& p);
  bool (*close)(VideoWriter& w, std::string& error);
  void (*abandon)(VideoWriter& w);
};

// The name of the object's one exported function, `const VideoModule* NAME()`.
constexpr const char* VideoModuleEntry = "vorlith_video_module";
