#pragma once
// Command line of vorlith-wayland: the X11 saver's options for the fractal,
// the frame rate and the threads (linux/options.h), and those of Wayland alone
// (--saver, --background, --configure, --output, --fullscreen, --c). One or two dashes,
// --name=value, as the X11 saver takes them; --fps is --max-frame-rate here.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/view.h"
#include "linux/options.h"

// Window: the animation in a window of its own, with the explorer; Configure:
// the settings window, whose Save writes the settings file.
enum class RunMode { Window, Saver, Background, Configure };

struct WaylandOptions {
  RunMode mode = RunMode::Window;
  std::string outputName;           // --output: only that output; empty: all
  std::optional<JuliaParameter> c;  // --c: a fixed c instead of the animation
  bool fullscreen = false;          // --saver in fullscreen windows, not layer surfaces
  HackOptions shared;               // the options both savers take
  bool help = false;
};

constexpr uint32_t MaxFps = MaxFrameRate;
// The X11 saver's 60 frames a second; a wallpaper takes less of the machine.
constexpr uint32_t ForegroundDelayUs = DefaultDelayUs;  // --saver and the window
constexpr uint32_t DefaultBackgroundFps = 10;

// False with a one-line message naming the option at fault.
bool parseWaylandOptions(int argc, const char* const* argv, WaylandOptions& options, std::string& error);

// The shortest time between frames: --max-frame-rate, else --delay, else the
// mode's default.
uint32_t frameDelayUs(const WaylandOptions& options);

extern const UsageText waylandUsage;
