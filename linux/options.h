#pragma once
// Command line of vorlith, the X11 screen saver, and the options it shares
// with vorlith-wayland (the fractal's settings, --gradient, the frame rate,
// --threads), in the grammar of core/option_grammar.h: XScreenSaver writes
// options with one dash (-root, -window-id 0x...) or two; both are accepted,
// and so is --name=value.
#include <cstdint>
#include <optional>
#include <string>

#include "core/option_grammar.h"

struct HackOptions {
  bool root = false;                  // --root: XScreenSaver's window, else the root window
  std::optional<uint32_t> windowId;   // --window-id: that window; wins over --root
  // Settings the command line gives; the others come from the settings file.
  std::optional<uint32_t> model, iterations, zoom, reSpeed, imSpeed, reAmplitude, imAmplitude;
  std::optional<uint32_t> delayUs;       // shortest time between frames
  std::optional<uint32_t> maxFrameRate;  // frames a second at most, instead
  std::string delayWritten, frameRateWritten;  // how they were written, for a message naming both
  std::optional<uint32_t> threads;    // the most threads; 0: every core
  std::string gradientFile;           // a preset's name or a file; empty: the settings' gradient
  bool fps = false;                   // --show-frame-rate (--fps): the frame rate in a corner
  bool configure = false;             // --configure: the settings window instead of the animation
  bool help = false;
  // --report-frames: at the end, one line on stderr with the frames drawn and
  // the seconds they took (for tools/bench/saver_cpu.sh; not in the usage).
  bool reportFrames = false;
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

constexpr int NumericOptionCount = 10;
extern const NumericOption numericOptions[NumericOptionCount];

// The entry named `name` (no dashes); null when there is none.
const NumericOption* findNumericOption(const std::string& name);

constexpr uint32_t DefaultDelayUs = 16666;
constexpr uint32_t MaxFrameRate = 1000;

// The options both Linux savers take, into `options`: the settings of the
// table, --gradient, --max-frame-rate (with the extra spellings
// `frameRateNames`; its default as `frameRateDefault` says), --delay,
// --threads, --help.
void addSaverOptions(CommandGrammar& grammar, HackOptions& options, std::vector<std::string> frameRateNames,
                     const std::string& frameRateDefault = "60");

// Fills `options` from argv; false with a message in `error` that names the
// option or argument at fault.
bool parseHackOptions(int argc, const char* const* argv, HackOptions& options, std::string& error);

// The most threads to render with: the option, else every core, at least one.
// The run draws with as few of them as hold its frame rate.
uint32_t renderThreads(const HackOptions& options, uint32_t cores);

// The shortest time between frames: --max-frame-rate, else --delay, else
// `defaultUs`. False with a message when both are given.
bool checkFrameRate(const HackOptions& options, std::string& error);
uint32_t framePeriodUs(const HackOptions& options, uint32_t defaultUs);

// A usage text, made when it is read.
struct UsageText {
  std::string (*make)();
  operator std::string() const { return make(); }
};
extern const UsageText hackUsage;
