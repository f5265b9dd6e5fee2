#include "linux/options.h"

#include <utility>

#include "core/settings_table.h"
#include "linux/window_id.h"

namespace {

// The settings' options take their names, ranges and defaults from the
// settings table.
constexpr NumericOption settingOption(SettingRow row, std::optional<uint32_t> HackOptions::*value) {
  const SettingInfo& s = numericSettings[row];
  return NumericOption{s.optionName, s.low, s.high, s.defaultValue, value};
}

struct SettingField {
  SettingRow row;
  std::optional<uint32_t> HackOptions::*value;
};

constexpr SettingField settingFields[] = {
    {ModelRow, &HackOptions::model},         {ItRow, &HackOptions::iterations},
    {ZoomRow, &HackOptions::zoom},           {SpeedReRow, &HackOptions::reSpeed},
    {SpeedImRow, &HackOptions::imSpeed},     {AmpReRow, &HackOptions::reAmplitude},
    {AmpImRow, &HackOptions::imAmplitude},
};

std::string range(uint32_t low, uint32_t high) { return std::to_string(low) + ".." + std::to_string(high); }

CommandOption recordedNumber(std::vector<std::string> names, std::string valueName, const NumericOption& table,
                             HackOptions& o, std::string& written, std::string help) {
  CommandOption option =
      numberOption(std::move(names), std::move(valueName), table.low, table.high, o.*table.value, std::move(help));
  option.take = [take = std::move(option.take), &written](const OptionUse& use, OptionFault& fault) {
    written = use.written;
    return take(use, fault);
  };
  return option;
}

CommandGrammar hackGrammar(HackOptions& o) {
  CommandGrammar g;
  g.head =
      "usage: vorlith [--root | --window-id ID] [options]\n"
      "       vorlith --configure\n"
      "Draws the Vorlith fractal animation: in a window of its own, into\n"
      "XScreenSaver's window or the root window (--root), or into a given window.\n"
      "\n";
  g.options.push_back(flagOption({"root"}, o.root,
                                 "draw into $XSCREENSAVER_WINDOW where it is set, else into the root window"));
  g.options.push_back(valueOption({"window-id"}, "ID", "draw into window ID (decimal or 0x-hex); wins over --root",
                                  [&o](const char* value, OptionFault& fault) {
                                    uint32_t id = 0;
                                    if (!parseWindowId(value, id)) {
                                      fault.expected = "a window id, decimal or 0x-hex";
                                      return false;
                                    }
                                    o.windowId = id;
                                    return true;
                                  }));
  g.options.push_back(flagOption({"configure"}, o.configure,
                                 "open the settings window; Save writes the settings file (no other option)"));
  addSaverOptions(g, o, {});
  CommandOption overlay = flagOption({"show-frame-rate", "fps"}, o.fps, "show the frame rate in a corner (also --fps)");
  // --help stays last.
  g.options.insert(g.options.end() - 1, std::move(overlay));
  g.tail =
      "A single dash works as well (-root, -model 3). The fractal's settings that no\n"
      "option gives come from $XDG_CONFIG_HOME/vorlith/settings.bin where it exists,\n"
      "else the defaults above.\n"
      "In its own window the mouse and keys explore (H shows them); q or Escape\n"
      "quits; F12 saves the frame's parameters and picture as scrN.kwv and scrN.png\n"
      "in $XDG_PICTURES_DIR/Vorlith.\n";
  return g;
}

std::string makeHackUsage() {
  HackOptions unused;
  return usageText(hackGrammar(unused));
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
    {"max-frame-rate", 1, MaxFrameRate, 60, &HackOptions::maxFrameRate},
    {"threads", 0, 1024, 0, &HackOptions::threads},
};

const NumericOption* findNumericOption(const std::string& name) {
  for (const NumericOption& option : numericOptions) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

const UsageText hackUsage{makeHackUsage};

void addSaverOptions(CommandGrammar& g, HackOptions& o, std::vector<std::string> frameRateNames,
                     const std::string& frameRateDefault) {
  for (const SettingField& f : settingFields) g.options.push_back(settingOption(f.row, o.*f.value));
  g.options.push_back(textOption({"gradient"}, "G", "a gradient name or a file name", o.gradientFile,
                                 "a built-in gradient by name (ember, ice, ...) or a gradient file, text or a "
                                 "2060-byte record (default: the settings file's, else black to white)"));
  const NumericOption& rate = *findNumericOption("max-frame-rate");
  std::string rateHelp = "frames a second at most, " + range(rate.low, rate.high) + " (default " + frameRateDefault + ")";
  if (!frameRateNames.empty()) rateHelp += "; also --" + frameRateNames.front() + " N";
  std::vector<std::string> rateNames = {"max-frame-rate"};
  rateNames.insert(rateNames.end(), frameRateNames.begin(), frameRateNames.end());
  g.options.push_back(recordedNumber(std::move(rateNames), "N", rate, o, o.frameRateWritten, rateHelp));
  const NumericOption& delay = *findNumericOption("delay");
  g.options.push_back(recordedNumber({"delay"}, "USEC", delay, o, o.delayWritten,
                                     "shortest time between frames instead, " + range(delay.low, delay.high) +
                                         " microseconds (default " + std::to_string(DefaultDelayUs) + ")"));
  const NumericOption& threads = *findNumericOption("threads");
  g.options.push_back(numberOption({"threads"}, "N", threads.low, threads.high, o.threads,
                                   "the most threads to render with, " + range(threads.low, threads.high) +
                                       "; 0: every core (default 0). It draws with as few as hold the frame "
                                       "rate; 1: one thread"));
  CommandOption report = flagOption({"report-frames"}, o.reportFrames, "");
  report.hidden = true;
  g.options.push_back(report);
  g.options.push_back(flagOption({"help", "h"}, o.help, "this text"));
}

bool parseHackOptions(int argc, const char* const* argv, HackOptions& o, std::string& error) {
  if (!parseCommandLine(hackGrammar(o), argc, argv, error) || !checkFrameRate(o, error)) return false;
  // The window edits the settings file as it is; an option beside it would
  // be silently lost, or saved without being seen.
  if (o.configure && !o.help && argc > 2) {
    error = "--configure takes no other option";
    return false;
  }
  return true;
}

uint32_t renderThreads(const HackOptions& o, uint32_t cores) {
  if (o.threads.has_value() && *o.threads != 0) return *o.threads;
  return cores > 0 ? cores : 1;
}

bool checkFrameRate(const HackOptions& o, std::string& error) {
  if (o.maxFrameRate && o.delayUs) {
    error = o.frameRateWritten + " and " + o.delayWritten + " both set the frame rate; give one of them";
    return false;
  }
  return true;
}

uint32_t framePeriodUs(const HackOptions& o, uint32_t defaultUs) {
  if (o.maxFrameRate) return 1000000u / *o.maxFrameRate;
  if (o.delayUs) return *o.delayUs;
  return defaultUs;
}
