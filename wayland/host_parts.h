#pragma once
// What vorlith-wayland does exactly as the X11 saver does, in one place: the
// shared command-line options and settings, the animation's start and c(t),
// the frame schedule, the frame's palette, F12's folder and files. Today these
// come from the X11 saver's parts library; nothing else in wayland/ includes
// x11/.
#include <cstdint>
#include <string>
#include <vector>

#include "core/saver_settings.h"
#include "engine/view.h"
#include "linux/options.h"

// The options both savers take (--model ... --threads, --gradient, --delay).
using SharedOptions = HackOptions;

// Whether the shared option `name` (no dashes) takes a value, and whether it
// is one only an X11 saver can use (--root, --window-id).
bool sharedOptionTakesValue(const std::string& name);
bool isX11OnlyOption(const std::string& name);

// The shared parser over `args` (args[0] the program); a one-line error.
bool parseSharedOptions(const std::vector<const char*>& args, SharedOptions& options, std::string& error);

// The settings file of this user, then the options; a one-line error.
bool resolveSettings(const SharedOptions& options, SaverSettings& settings, std::string& error);

uint32_t renderThreadCount(const SharedOptions& options, uint32_t cores);

// The animation path of the settings, its phases seeded from the start time,
// and c at a later time (milliseconds that wrap as the Windows saver's do).
ParameterPath startAnimation(const SaverSettings& settings, uint32_t nowMs);
JuliaParameter animationC(const ParameterPath& path, uint32_t nowMs);

// When the frame after one drawn at `lastUs` is due, `delayUs` the shortest
// time between frames.
uint64_t nextFrameDueUs(uint64_t lastUs, uint32_t delayUs);

// The 256 colors the frame's indices stand for, 0x00RRGGBB.
void framePalette(const SaverSettings& settings, uint32_t palette[256]);

// F12's folder from the environment; empty when there is no home.
std::string snapshotFolderOfUser();

// The frame on a surface and what it was drawn with.
struct FrameOnScreen {
  JuliaParameter c;
  const EngineState* engine;
  const uint8_t* indices;  // row 0 (yMin) first, `pitch` bytes a row
  uint32_t pitch;
  const uint32_t* palette;
};

// Saves scrN.kwv and scrN.png into `folder` (made when missing). True with
// the line to print ("saved ... and ..."), else false with a one-line reason.
bool saveFrameFiles(const std::string& folder, const SaverSettings& settings, const FrameOnScreen& frame,
                    std::string& message);
