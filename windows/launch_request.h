#pragma once
// The command-line grammar of the saver: pure text operations.
#include <cstdint>

enum class LaunchMode { FullScreen, Preview, Configure, ChangePassword };

struct LaunchRequest {
  LaunchMode mode;
  uint32_t window;  // 32-bit window handle as read, 0 for none; not yet tested
};

// The text behind the program name and the blanks after it.
const char* findCommandTail(const char* commandLine);

LaunchRequest parseLaunchRequest(const char* tail);
