#include "linux/options.h"

#include "core/option_values.h"
#include "core/settings_table.h"
#include "linux/window_id.h"

const char* const hackUsage =
    "usage: vorlith [--root | --window-id ID] [options]\n"
    "Draws the Vorlith fractal animation: in a window of its own, into\n"
    "XScreenSaver's window or the root window (--root), or into a given window.\n"
    "\n"
    "  --root             draw into $XSCREENSAVER_WINDOW where it is set, else\n"
    "                     into the root window\n"
    "  --window-id ID     draw into window ID (decimal or 0x-hex); wins over --root\n"
    "  --model M          fractal model 0..7 (default 3)\n"
    "  --iterations N     iteration limit 5..255 (default 32)\n"
    "  --zoom Z           zoom 0..255 (default 40)\n"
    "  --re-speed S       speed of c's real part, 0..999 (default 50)\n"
    "  --im-speed S       speed of c's imaginary part, 0..999 (default 70)\n"
    "  --re-amplitude A   reach of c's real part, hundredths, 0..100 (default 20)\n"
    "  --im-amplitude A   reach of c's imaginary part, 0..100 (default 20)\n"
    "  --gradient G       a built-in gradient by name (ember, ice, ...) or a\n"
    "                     gradient file, text or a 2060-byte record (default: the\n"
    "                     settings file's, else black to white)\n"
    "  --delay USEC       shortest time between frames, 0..1000000 microseconds\n"
    "                     (default 16666)\n"
    "  --threads N        threads to render with, 0..1024; 0: half the cores\n"
    "                     (default 0)\n"
    "  --fps              show the frame rate in a corner\n"
    "  --help             this text\n"
    "A single dash works as well (-root, -model 3). The fractal's settings that no\n"
    "option gives come from $XDG_CONFIG_HOME/vorlith/settings.bin where it exists,\n"
    "else the defaults above.\n"
    "In its own window: q or Escape quits; F12 saves the frame's parameters and\n"
    "picture as scrN.kwv and scrN.png in $XDG_PICTURES_DIR/Vorlith.\n";

namespace {

// The settings' options take their names, ranges and defaults from the
// settings table.
constexpr NumericOption settingOption(SettingRow row, std::optional<uint32_t> HackOptions::*value) {
  const SettingInfo& s = numericSettings[row];
  return NumericOption{s.optionName, s.low, s.high, s.defaultValue, value};
}

}  // namespace

const NumericOption numericOptions[NumericOptionCount] = {
    settingOption(ModelRow, &HackOptions::model),
    settingOption(ItRow, &HackOptions::iterations),
    settingOption(ZoomRow, &HackOptions::zoom),
    settingOption(SpeedReRow, &HackOptions::reSpeed),
    settingOption(SpeedImRow, &HackOptions::imSpeed),
    settingOption(AmpReRow, &HackOptions::reAmplitude),
    settingOption(AmpImRow, &HackOptions::imAmplitude),
    {"delay", 0, 1000000, DefaultDelayUs, &HackOptions::delayUs},
    {"threads", 0, 1024, 0, &HackOptions::threads},
};

const NumericOption* findNumericOption(const std::string& name) {
  for (const NumericOption& option : numericOptions) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

namespace {

bool isFlag(const std::string& name) { return name == "root" || name == "fps" || name == "help" || name == "h"; }

bool takesValue(const std::string& name) {
  return name == "window-id" || name == "gradient" || findNumericOption(name) != nullptr;
}

// One option with its value; false with a message naming it as written.
bool applyValue(const std::string& name, const std::string& written, const char* value, HackOptions& o,
                std::string& error) {
  const std::string bad = std::string("bad value for ") + written + ": '" + value + "' (expected ";
  if (name == "window-id") {
    uint32_t id = 0;
    if (!parseWindowId(value, id)) {
      error = bad + "a window id, decimal or 0x-hex)";
      return false;
    }
    o.windowId = id;
    return true;
  }
  if (name == "gradient") {
    if (value[0] == '\0') {
      error = bad + "a gradient name or a file name)";
      return false;
    }
    o.gradientFile = value;
    return true;
  }
  const NumericOption& option = *findNumericOption(name);
  uint32_t v = 0;
  if (!parseDecimal(value, option.low, option.high, v)) {
    error = bad + std::to_string(option.low) + ".." + std::to_string(option.high) + ")";
    return false;
  }
  o.*option.value = v;
  return true;
}

}  // namespace

bool parseHackOptions(int argc, const char* const* argv, HackOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const size_t dashes = argument.rfind("--", 0) == 0 ? 2 : argument.rfind('-', 0) == 0 ? 1 : 0;
    if (dashes == 0 || argument.size() == dashes) {
      error = "unexpected argument '" + argument + "'";
      return false;
    }
    std::string written = argument;
    std::string name = argument.substr(dashes);
    const char* value = nullptr;
    std::string inlineValue;
    const size_t equals = name.find('=');
    if (equals != std::string::npos) {
      inlineValue = name.substr(equals + 1);
      name.resize(equals);
      written.resize(dashes + equals);
      value = inlineValue.c_str();
    }
    if (isFlag(name)) {
      if (value != nullptr) {
        error = written + " takes no value";
        return false;
      }
      if (name == "root") o.root = true;
      if (name == "fps") o.fps = true;
      if (name == "help" || name == "h") o.help = true;
      continue;
    }
    if (!takesValue(name)) {
      error = "unknown option " + written;
      return false;
    }
    if (value == nullptr) {
      if (i + 1 >= argc) {
        error = written + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    if (!applyValue(name, written, value, o, error)) return false;
  }
  return true;
}

uint32_t renderThreads(const HackOptions& o, uint32_t cores) {
  if (o.threads.has_value() && *o.threads != 0) return *o.threads;
  return cores / 2 > 0 ? cores / 2 : 1;
}
