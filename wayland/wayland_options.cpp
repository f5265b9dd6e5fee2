#include "wayland/wayland_options.h"

#include <algorithm>

#include "core/option_values.h"

namespace {

const char* modeName(RunMode mode) {
  switch (mode) {
    case RunMode::Saver: return "--saver";
    case RunMode::Background: return "--background";
    case RunMode::Configure: return "--configure";
    case RunMode::Window: break;
  }
  return "";
}

CommandOption modeOption(const char* name, RunMode mode, WaylandOptions& o, std::string help) {
  CommandOption option;
  option.names = {name};
  option.help = std::move(help);
  option.take = [&o, mode](const OptionUse&, OptionFault& fault) {
    if (o.mode != RunMode::Window && o.mode != mode) {
      const RunMode first = std::min(o.mode, mode), second = std::max(o.mode, mode);
      fault.line = std::string(modeName(first)) + " and " + modeName(second) + " exclude each other";
      return false;
    }
    o.mode = mode;
    return true;
  };
  return option;
}

CommandGrammar waylandGrammar(WaylandOptions& o) {
  CommandGrammar g;
  g.head =
      "usage: vorlith-wayland [--saver | --background | --configure] [options]\n"
      "Draws the Vorlith fractal animation on a Wayland compositor: in a window of\n"
      "its own to explore, over every output as a screen saver, or as a live\n"
      "wallpaper; or opens the settings window.\n"
      "\n";
  g.options.push_back(modeOption("saver", RunMode::Saver, o,
                                 "cover every output (wlr-layer-shell overlay, else a fullscreen window on "
                                 "each); a key or a button ends it"));
  g.options.push_back(
      modeOption("background", RunMode::Background, o, "a live wallpaper on the background layer of every output"));
  g.options.push_back(modeOption("configure", RunMode::Configure, o,
                                 "the settings window: Save writes the settings file both Linux savers read"));
  g.options.push_back(textOption({"output"}, "NAME", "an output name such as HDMI-A-1", o.outputName,
                                 "with --saver or --background: only the output NAME"));
  g.options.push_back(flagOption({"fullscreen"}, o.fullscreen,
                                 "with --saver: a fullscreen window on each output even where the compositor "
                                 "offers wlr-layer-shell"));
  addSaverOptions(g, o.shared, {"fps"}, "60; " + std::to_string(DefaultBackgroundFps) + " with --background");
  CommandOption c = valueOption({"c"}, "RE,IM", "a fixed c instead of the animation (for comparisons)",
                                [&o](const char* value, OptionFault& fault) {
                                  JuliaParameter fixed{};
                                  if (!parseComplex(value, fixed.re, fixed.im)) {
                                    fault.expected = "RE,IM, two finite decimals";
                                    return false;
                                  }
                                  o.c = fixed;
                                  return true;
                                });
  g.options.insert(g.options.end() - 1, std::move(c));  // --help stays last
  for (const char* x11Only : {"root", "window-id"}) {
    g.options.push_back(refusedOption({x11Only}, "is an option of the X11 saver, vorlith"));
  }
  g.tail =
      "The fractal's settings that no option gives come from\n"
      "$XDG_CONFIG_HOME/vorlith/settings.bin where it exists, else the defaults above.\n"
      "In its own window: the wheel zooms at the pointer, a left drag pans, a right\n"
      "drag zooms into the box; + and - zoom, Backspace and Home go back; Space\n"
      "pauses c, Left and Right step it (PageUp, PageDown ten steps); C shows the\n"
      "map of c, a click there sets it; M, Up and Down, G change the model, the\n"
      "limit and the gradient; H shows the help, I the numbers. q, Escape or\n"
      "closing it quits; F12 saves the frame's parameters and picture as scrN.kwv\n"
      "and scrN.png in $XDG_PICTURES_DIR/Vorlith.\n";
  return g;
}

std::string makeWaylandUsage() {
  WaylandOptions unused;
  return usageText(waylandGrammar(unused));
}

}  // namespace

const UsageText waylandUsage{makeWaylandUsage};

bool parseWaylandOptions(int argc, const char* const* argv, WaylandOptions& o, std::string& error) {
  if (!parseCommandLine(waylandGrammar(o), argc, argv, error)) return false;
  o.help = o.shared.help;
  if (!checkFrameRate(o.shared, error)) return false;
  if (o.fullscreen && o.mode != RunMode::Saver) {
    error = "--fullscreen needs --saver";
    return false;
  }
  if (!o.outputName.empty() && (o.mode == RunMode::Window || o.mode == RunMode::Configure)) {
    error = "--output needs --saver or --background";
    return false;
  }
  return true;
}

uint32_t frameDelayUs(const WaylandOptions& o) {
  return framePeriodUs(o.shared, o.mode == RunMode::Background ? 1000000u / DefaultBackgroundFps : ForegroundDelayUs);
}
