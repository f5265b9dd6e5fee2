#pragma once
// Command line of vorlith, the X11 screen saver. XScreenSaver writes options
// with one dash (-root, -window-id 0x...) or two; both are accepted, and so is
// --name=value.
#include <cstdint>
#include <optional>
#include <string>

struct HackOptions {
  bool root = false;                  // --root: XScreenSaver's window, else the root window
  std::optional<uint32_t> windowId;   // --window-id: that window; wins over --root
  // Settings the command line gives; the others come from the settings file.
  std::optional<uint32_t> model, iterations, zoom, reSpeed, imSpeed, reAmplitude, imAmplitude;
  std::optional<uint32_t> delayUs;    // shortest time between frames
  std::optional<uint32_t> threads;    // 0: half the cores
  std::string gradientFile;           // a preset's name or a file; empty: the settings' gradient
  bool fps = false;
  bool help = false;
};

// One numeric option: its name without dashes, its range, the value it has
// when neither the command line nor the settings file gives one, and where
// the parsed value goes.
struct NumericOption {
  const char* name;
  uint32_t low, high;
  uint32_t defaultValue;
  std::optional<uint32_t> HackOptions::*value;
};

constexpr int NumericOptionCount = 9;
extern const NumericOption numericOptions[NumericOptionCount];

// The entry named `name` (no dashes); null when there is none.
const NumericOption* findNumericOption(const std::string& name);

constexpr uint32_t DefaultDelayUs = 16666;

// Fills `options` from argv; false with a one-line message in `error` that
// names the option or argument at fault.
bool parseHackOptions(int argc, const char* const* argv, HackOptions& options, std::string& error);

// The threads to render with: the option, else half the cores, at least one,
// so a screen saver never takes the whole machine.
uint32_t renderThreads(const HackOptions& options, uint32_t cores);

extern const char* const hackUsage;
