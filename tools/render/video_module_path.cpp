// Where this build of vorlith-render finds the MP4 writer, from its own folder.
#include "tools/render/video_library.h"

#ifndef VORLITH_VIDEO_MODULE
#error "VORLITH_VIDEO_MODULE names the video library relative to the program's folder"
#endif

const char* const videoModulePath = VORLITH_VIDEO_MODULE;
