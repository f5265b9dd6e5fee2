#include "wayland/wayland_options.h"

#include "core/option_values.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

const char* const waylandUsage =
    "usage: vorlith-wayland [--saver | --background] [options]\n"
    "Draws the Vorlith fractal animation on a Wayland compositor: in a window of\n"
    "its own, over every output as a screen saver, or as a live wallpaper.\n"
    "\n"
    "  --saver            cover every output (wlr-layer-shell overlay, else a\n"
    "                     fullscreen window on each); a key or a button ends it\n"
    "  --background       a live wallpaper on the background layer of every output\n"
    "  --output NAME      with --saver or --background: only the output NAME\n"
    "  --fullscreen       with --saver: a fullscreen window on each output even\n"
    "                     where the compositor offers wlr-layer-shell\n"
    "  --fps N            frames a second at most, 1..1000 (default 60; 10 with\n"
    "                     --background)\n"
    "  --delay USEC       shortest time between frames instead, 0..1000000\n"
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
    "  --threads N        threads to render with, 0..1024; 0: half the cores\n"
    "                     (default 0)\n"
    "  --c RE,IM          a fixed c instead of the animation (for comparisons)\n"
    "  --help             this text\n"
    "The fractal's settings that no option gives come from\n"
    "$XDG_CONFIG_HOME/vorlith/settings.bin where it exists, else the defaults above.\n"
    "In its own window: q, Escape or closing it quits; F12 saves the frame's\n"
    "parameters and picture as scrN.kwv and scrN.png in $XDG_PICTURES_DIR/Vorlith.\n";

namespace {

bool isWaylandFlag(const std::string& name) {
  return name == "saver" || name == "background" || name == "fullscreen";
}
bool isWaylandValueOption(const std::string& name) { return name == "fps" || name == "output" || name == "c"; }

bool applyWaylandValue(const std::string& name, const std::string& written, const char* value, WaylandOptions& o,
                       std::string& error) {
  const std::string bad = std::string("bad value for ") + written + ": '" + value + "' (expected ";
  if (name == "fps") {
    uint32_t fps = 0;
    if (!parseDecimal(value, 1, MaxFps, fps)) {
      error = bad + "1.." + std::to_string(MaxFps) + ")";
      return false;
    }
    o.fps = fps;
  } else if (name == "output") {
    if (value[0] == '\0') {
      error = bad + "an output name such as HDMI-A-1)";
      return false;
    }
    o.outputName = value;
  } else {
    JuliaParameter c{};
    if (!parseComplex(value, c.re, c.im)) {
      error = bad + "RE,IM, two finite decimals)";
      return false;
    }
    o.c = c;
  }
  return true;
}

bool setMode(WaylandOptions& o, RunMode mode, std::string& error) {
  if (o.mode != RunMode::Window && o.mode != mode) {
    error = "--saver and --background exclude each other";
    return false;
  }
  o.mode = mode;
  return true;
}

}  // namespace

bool parseWaylandOptions(int argc, const char* const* argv, WaylandOptions& o, std::string& error) {
  std::vector<const char*> shared = {argc > 0 ? argv[0] : "vorlith-wayland"};
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const size_t dashes = argument.rfind("--", 0) == 0 ? 2 : argument.rfind('-', 0) == 0 ? 1 : 0;
    std::string name = argument.substr(dashes);
    std::string written = argument;
    const char* value = nullptr;
    const size_t equals = name.find('=');
    if (equals != std::string::npos) {
      value = argv[i] + dashes + equals + 1;
      name.resize(equals);
      written.resize(dashes + equals);
    }
    if (dashes == 0 || name.empty()) {
      shared.push_back(argv[i]);  // the shared parser names it
      continue;
    }
    if (isX11OnlyOption(name)) {
      error = written + " is an option of the X11 saver, vorlith";
      return false;
    }
    if (isWaylandFlag(name)) {
      if (value != nullptr) {
        error = written + " takes no value";
        return false;
      }
      if (name == "fullscreen") {
        o.fullscreen = true;
      } else if (!setMode(o, name == "saver" ? RunMode::Saver : RunMode::Background, error)) {
        return false;
      }
      continue;
    }
    if (isWaylandValueOption(name)) {
      if (value == nullptr) {
        if (i + 1 >= argc) {
          error = written + " needs a value";
          return false;
        }
        value = argv[++i];
      }
      if (!applyWaylandValue(name, written, value, o, error)) return false;
      continue;
    }
    shared.push_back(argv[i]);
    // A shared option's value goes with it, whatever it looks like.
    if (value == nullptr && sharedOptionTakesValue(name) && i + 1 < argc) shared.push_back(argv[++i]);
  }
  if (!parseSharedOptions(shared, o.shared, error)) return false;
  o.help = o.shared.help;
  if (o.fps && o.shared.delayUs) {
    error = "--fps and --delay both set the frame rate; give one of them";
    return false;
  }
  if (o.fullscreen && o.mode != RunMode::Saver) {
    error = "--fullscreen needs --saver";
    return false;
  }
  if (!o.outputName.empty() && o.mode == RunMode::Window) {
    error = "--output needs --saver or --background";
    return false;
  }
  return true;
}

uint32_t frameDelayUs(const WaylandOptions& o) {
  if (o.fps) return 1000000u / *o.fps;
  if (o.shared.delayUs) return *o.shared.delayUs;
  return o.mode == RunMode::Background ? 1000000u / DefaultBackgroundFps : ForegroundDelayUs;
}
