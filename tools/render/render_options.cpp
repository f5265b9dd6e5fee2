#include "tools/render/render_options.h"

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "core/option_grammar.h"
#include "core/option_values.h"
#include "core/settings_table.h"
#include "tools/render/gradient_run.h"

namespace {

// The iteration limit of a render: the engine takes 0 (as 65536) and 1..4,
// which the savers' settings do not.
constexpr uint32_t MaxRenderIterations = 255;

// What the command line gave beside the record's own fields: the numbers
// (the defaults fill the rest afterwards) and how the options that exclude
// others were written, for the messages.
struct Given {
  std::optional<uint32_t> model, iterations, zoom, reSpeed, imSpeed, reAmplitude, imAmplitude;
  std::optional<uint32_t> seed, frames, frameRate, threads;
  std::string setByHand;         // the last option given that a snapshot sets
  std::string mapPathWritten;    // --map-path
  std::string noMapPathWritten;  // --no-map-path
  std::string mapColorWritten;   // --map-path-color
};

// The option's uses also note its name as written in `written`.
CommandOption noting(CommandOption option, std::string& written) {
  option.take = [take = std::move(option.take), &written](const OptionUse& use, OptionFault& fault) {
    if (!take(use, fault)) return false;
    written = use.written;
    return true;
  };
  return option;
}

// A setting of the path of c, with the table's name, range and default. Its
// value is an N like every number of this usage.
CommandOption pathOption(SettingRow row, std::optional<uint32_t>& value, Given& g) {
  CommandOption option = settingOption(row, value);
  option.valueName = std::string(1, 'N');
  return noting(std::move(option), g.setByHand);
}

// Digits with an optional sign, one point and a decimal exponent: what the
// help calls a decimal number (no hexadecimal, no inf or nan).
bool isDecimalNumber(const char* p) {
  if (*p == '+' || *p == '-') ++p;
  bool digits = false;
  while (*p >= '0' && *p <= '9') ++p, digits = true;
  if (*p == '.') {
    ++p;
    while (*p >= '0' && *p <= '9') ++p, digits = true;
  }
  if (!digits) return false;
  if (*p == 'e' || *p == 'E') {
    ++p;
    if (*p == '+' || *p == '-') ++p;
    if (*p < '0' || *p > '9') return false;
    while (*p >= '0' && *p <= '9') ++p;
  }
  return *p == '\0';
}

bool parseDecimalComplex(const char* text, float& re, float& im) {
  const char* comma = std::strchr(text, ',');
  if (comma == nullptr || !isDecimalNumber(comma + 1) || !isDecimalNumber(std::string(text, comma).c_str())) return false;
  return parseComplex(text, re, im);
}

bool parseSize(const char* text, uint32_t& width, uint32_t& height) {
  const char* x = std::strchr(text, 'x');
  if (x == nullptr) return false;
  const std::string w(text, x);
  return parseDecimal(w.c_str(), 1, MaxRenderSide, width) && parseDecimal(x + 1, 1, MaxRenderSide, height);
}

// Six hexadecimal digits, RRGGBB.
bool parseColor(const char* text, uint32_t& color) {
  if (std::strlen(text) != 6) return false;
  uint32_t c = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    const char d = *p;
    const int v = d >= '0' && d <= '9' ? d - '0' : d >= 'a' && d <= 'f' ? d - 'a' + 10 : d >= 'A' && d <= 'F' ? d - 'A' + 10 : -1;
    if (v < 0) return false;
    c = c << 4 | static_cast<uint32_t>(v);
  }
  color = c;
  return true;
}

// One of a few words, each setting `field` to its value.
template <typename T>
CommandOption choiceOption(const char* name, std::string valueName, std::string expected,
                           std::vector<std::pair<const char*, T>> words, T& field, std::string help) {
  return valueOption({name}, std::move(valueName), std::move(help),
                     [words = std::move(words), expected = std::move(expected), &field](const char* value,
                                                                                          OptionFault& fault) {
                       for (const auto& [word, choice] : words) {
                         if (std::strcmp(value, word) == 0) {
                           field = choice;
                           return true;
                         }
                       }
                       fault.expected = expected;
                       return false;
                     });
}

// An output: a file name, '-' for standard output unless `seekable`; each
// output option names one file, so a second use is refused.
CommandOption outputOption(const char* name, std::string& file, bool seekable, std::string help) {
  CommandOption option;
  option.names = {name};
  option.valueName = "FILE";
  option.help = std::move(help);
  option.take = [&file, seekable](const OptionUse& use, OptionFault& fault) {
    // A second one would silently drop the first file.
    if (!file.empty()) {
      fault.line = use.written + " is given twice: each output option names one file";
      return false;
    }
    if (use.value[0] == '\0' || (seekable && std::strcmp(use.value, "-") == 0)) {
      fault.expected = seekable ? "a file name; an MP4 file cannot go to standard output" : "a file name";
      return false;
    }
    file = use.value;
    return true;
  };
  return option;
}

CommandGrammar renderGrammar(RenderOptions& o, Given& g) {
  CommandGrammar grammar;
  grammar.head =
      "usage: vorlith-render [options] (--raw FILE | --rgb FILE | --png FILE | --gif FILE | --video FILE |\n"
      "                                 --map FILE | --palette)...\n"
      "Renders frames of the Vorlith engine the way the saver does.\n"
      "\n";
  grammar.column = 19;
  std::vector<CommandOption>& options = grammar.options;
  options.push_back(noting(settingOption(ModelRow, g.model), g.setByHand));
  const SettingInfo& it = numericSettings[ItRow];
  options.push_back(noting(numberOption({it.optionName, "it"}, "N", 0, MaxRenderIterations, g.iterations,
                                        std::string(it.name) + ", 0.." + std::to_string(MaxRenderIterations) +
                                            " (default " + std::to_string(it.defaultValue) +
                                            "; 0 acts as 65536); also --it N"),
                           g.setByHand));
  options.push_back(noting(settingOption(ZoomRow, g.zoom), g.setByHand));
  options.push_back(valueOption({"size"}, "WxH", "frame size, 1..16384 each (default 320x240)",
                                [&o](const char* value, OptionFault& fault) {
                                  if (!parseSize(value, o.width, o.height)) {
                                    fault.expected = "WxH, each 1..16384";
                                    return false;
                                  }
                                  o.sizeGiven = true;
                                  return true;
                                }));
  options.push_back(noting(valueOption({"c"}, "RE,IM",
                                       "the Julia parameter, two decimal numbers (digits with an optional sign, "
                                       "point and e exponent), rounded to f32; without it c follows the "
                                       "animation path",
                                       [&o](const char* value, OptionFault& fault) {
                                         if (!parseDecimalComplex(value, o.cRe, o.cIm)) {
                                           fault.expected = "RE,IM, two finite decimal numbers";
                                           return false;
                                         }
                                         o.fixedC = true;
                                         return true;
                                       }),
                           g.setByHand));
  options.push_back(noting(numberOption({"seed"}, "S", 0, 0xFFFFFFFFu, g.seed,
                                        "start time of the path in ms, seeds its phases (default 0)"),
                           g.setByHand));
  options.push_back(pathOption(SpeedReRow, g.reSpeed, g));
  options.push_back(pathOption(SpeedImRow, g.imSpeed, g));
  options.push_back(pathOption(AmpReRow, g.reAmplitude, g));
  options.push_back(pathOption(AmpImRow, g.imAmplitude, g));
  options.push_back(numberOption({"frames"}, "N", 1, MaxRenderFrames, g.frames,
                                 "frames to render, 1.." + std::to_string(MaxRenderFrames) +
                                     ", frame f at T = f*1000/F ms; --raw, --rgb, --gif and --video hold them all, "
                                     "--png the last (default 1)"));
  options.push_back(numberOption({"frame-rate", "fps"}, "F", 1, MaxRenderFps, g.frameRate,
                                 "places the frames in time, F frames a second, 1.." + std::to_string(MaxRenderFps) +
                                     " (default 30 with --gif or --video, else 60); also --fps F"));
  options.push_back(textOption({"snapshot"}, "FILE", "a file name", o.snapshotFile,
                               "the frame of a snapshot file (scrN.kwv, saved with F12): its c, model, limit, view "
                               "and gradient; --size is the size of the screen it was taken on, or larger for a "
                               "finer picture of the same region"));
  options.push_back(numberOption({"threads"}, "N", 1, MaxRenderThreads, g.threads,
                                 "threads to render with, 1.." + std::to_string(MaxRenderThreads) +
                                     " (default: every core); the output does not depend on it"));
  options.push_back(choiceOption<KernelChoice>(
      "kernel", "K", "auto, pair or scalar",
      {{"auto", KernelChoice::Auto}, {"pair", KernelChoice::Pair}, {"scalar", KernelChoice::Scalar}}, o.kernel,
      "auto (what the saver picks here), pair (single precision, fastest form) or scalar (double iterate) "
      "(default auto)"));
  options.push_back(choiceOption<ViewChoice>(
      "view", "V", "fit or classic", {{"fit", ViewChoice::Fit}, {"classic", ViewChoice::Classic}}, o.view,
      "fit (square pixels: the 4:3 region whole, more of the plane along the longer side) or classic (the 4:3 "
      "region at any size, stretched as the classic full-screen sizes show it) (default fit)"));
  options.push_back(textOption({"gradient"}, "G", "a gradient name or a file name", o.gradientFile,
                               "a built-in gradient by name (--list-gradients) or a gradient file, text or a "
                               "2060-byte record (default: black to white)"));
  options.push_back(outputOption("raw", o.rawFile, false,
                                 "every frame, one after another: H rows of P bytes of palette indices, P = W "
                                 "rounded up to 4, row 0 first"));
  options.push_back(outputOption("rgb", o.rgbFile, false,
                                 "every frame, one after another, through the palette: H rows of W*3 bytes (red, "
                                 "green, blue), no padding, row 0 first; what an encoder reads as rawvideo, pixel "
                                 "format rgb24"));
  options.push_back(outputOption("png", o.pngFile, false, "the last frame through the palette (8-bit palette PNG)"));
  options.push_back(outputOption("gif", o.gifFile, false,
                                 "every frame, an animated GIF that loops forever; the palette is its color table"));
  options.push_back(outputOption("video", o.videoFile, true,
                                 "every frame, H.264 in MP4 (yuv420p); an odd width or height is padded by one, "
                                 "repeating the last column or row"));
  options.push_back(outputOption("map", o.mapFile, false,
                                 "the parameter map as a PNG of --size: each pixel a value of c, counted with the "
                                 "model and limit from z(0) = 0, so the c whose orbits stay bounded show; in the "
                                 "palette's colors, the animation's path of c drawn over it"));
  CommandOption mapPath = flagOption({"map-path"}, o.mapPath, "draw the path over the map (the default)");
  options.push_back(noting(std::move(mapPath), g.mapPathWritten));
  CommandOption noMapPath = flagOption({"no-map-path"}, o.mapPath, "the map alone, without the path");
  noMapPath.take = [&o](const OptionUse&, OptionFault&) {
    o.mapPath = false;
    return true;
  };
  options.push_back(noting(std::move(noMapPath), g.noMapPathWritten));
  options.push_back(noting(valueOption({"map-path-color"}, "RRGGBB",
                                       "the path's color, six hexadecimal digits (default ffffff)",
                                       [&o](const char* value, OptionFault& fault) {
                                         if (!parseColor(value, o.mapPathColor)) {
                                           fault.expected = "RRGGBB, six hexadecimal digits";
                                           return false;
                                         }
                                         return true;
                                       }),
                           g.mapColorWritten));
  options.push_back(flagOption({"palette"}, o.palette, "prints the it+1 palette entries as 0xRRGGBB, one a line"));
  options.push_back(
      flagOption({"list-gradients"}, o.listGradients, "prints the names of the built-in gradients, one a line"));
  options.push_back(outputOption("write-gradient", o.gradientTextOut, false,
                                 "instead of rendering, writes the gradient (of --gradient, else of --snapshot, "
                                 "else the default) as text; '-' is standard output"));
  options.push_back(
      outputOption("write-gradient-record", o.gradientRecordOut, false, "the same as a 2060-byte record"));
  options.push_back(flagOption({"quiet"}, o.quiet, "no progress bar (it shows only when stderr is a terminal)"));
  options.push_back(flagOption({"help"}, o.help, "this text"));
  grammar.tail =
      "A single dash works as well (-model 3), and so does --name=value.\n"
      "FILE '-' is standard output. A device, a named pipe or a socket is written in\n"
      "place (--video needs a file it can seek in: no pipe, no '-'). A regular file\n"
      "is written under a temporary name beside it (beside the file a symlink leads\n"
      "to) and renamed onto it when complete, so it is written whole or not at all.\n"
      "A replaced file keeps its permission bits, owner and group; a file with more\n"
      "than one name is written in place once complete, so every name sees the new\n"
      "bytes; a file the user cannot write is refused. Two outputs cannot name the\n"
      "same file, and each output option is given at most once.\n";
  return grammar;
}

// The numbers given, else their defaults (the settings' from the table).
void takeNumbers(const Given& g, RenderOptions& o) {
  const auto orDefault = [](const std::optional<uint32_t>& v, uint32_t fallback) { return v ? *v : fallback; };
  o.model = orDefault(g.model, numericSettings[ModelRow].defaultValue);
  o.it = orDefault(g.iterations, numericSettings[ItRow].defaultValue);
  o.zoom = orDefault(g.zoom, numericSettings[ZoomRow].defaultValue);
  o.speedRe = orDefault(g.reSpeed, numericSettings[SpeedReRow].defaultValue);
  o.speedIm = orDefault(g.imSpeed, numericSettings[SpeedImRow].defaultValue);
  o.amplitudeRe = orDefault(g.reAmplitude, numericSettings[AmpReRow].defaultValue);
  o.amplitudeIm = orDefault(g.imAmplitude, numericSettings[AmpImRow].defaultValue);
  o.seed = orDefault(g.seed, 0);
  o.frames = orDefault(g.frames, 1);
  o.frameRate = orDefault(g.frameRate, 0);
  o.threads = orDefault(g.threads, 0);
}

// The parameter map's options that make sense only together.
bool checkMapOptions(const RenderOptions& o, const Given& g, std::string& error) {
  if (!g.mapPathWritten.empty() && !g.noMapPathWritten.empty()) {
    error = g.mapPathWritten + " and " + g.noMapPathWritten + " exclude each other";
    return false;
  }
  if (!g.mapColorWritten.empty() && !g.noMapPathWritten.empty()) {
    error = g.mapColorWritten + " colors the path, which " + g.noMapPathWritten + " leaves out";
    return false;
  }
  for (const std::string* written : {&g.mapPathWritten, &g.noMapPathWritten, &g.mapColorWritten}) {
    if (!written->empty() && o.mapFile.empty()) {
      error = *written + " needs --map";
      return false;
    }
  }
  if (!o.mapFile.empty() && !o.snapshotFile.empty()) {
    error = "--map cannot be combined with --snapshot: the map shows the path of the settings, a snapshot one "
            "fixed c";
    return false;
  }
  return true;
}

}  // namespace

std::string renderUsage() {
  RenderOptions unusedOptions;
  Given unused;
  return usageText(renderGrammar(unusedOptions, unused));
}

uint32_t framesPerSecond(const RenderOptions& o) {
  if (o.frameRate != 0) return o.frameRate;
  return o.gifFile.empty() && o.videoFile.empty() ? 60 : 30;
}

bool parseRenderOptions(int argc, const char* const* argv, RenderOptions& o, std::string& error) {
  Given g;
  if (!parseCommandLine(renderGrammar(o, g), argc, argv, error)) return false;
  takeNumbers(g, o);
  if (o.help) return true;
  if (writesGradientOnly(o)) return checkGradientRun(o, error);
  if (o.rawFile.empty() && o.rgbFile.empty() && o.pngFile.empty() && o.gifFile.empty() && o.videoFile.empty() &&
      o.mapFile.empty() && !o.palette) {
    error = "nothing to write: give --raw, --rgb, --png, --gif, --video, --map or --palette";
    return false;
  }
  if (!o.snapshotFile.empty() && !g.setByHand.empty()) {
    error = g.setByHand + " cannot be combined with --snapshot, which sets c, the model, the limit and the view";
    return false;
  }
  if (!checkMapOptions(o, g, error)) return false;
  const int toStdout = (o.rawFile == "-") + (o.rgbFile == "-") + (o.pngFile == "-") + (o.gifFile == "-") +
                       (o.mapFile == "-") + (o.palette ? 1 : 0);
  if (toStdout > 1) {
    error = "only one of --raw -, --rgb -, --png -, --gif -, --map - and --palette can use standard output";
    return false;
  }
  return true;
}
