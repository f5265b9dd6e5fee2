#include "tools/render/render_options.h"

#include "core/option_values.h"
#include "core/settings_table.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tools/render/gradient_run.h"

const char* const renderUsage =
    "usage: vorlith-render [options] (--raw FILE | --rgb FILE | --png FILE | --gif FILE | --video FILE |\n"
    "                                 --palette)...\n"
    "Renders frames of the Vorlith engine the way the saver does.\n"
    "\n"
    "  --model M        fractal model 0..7 (default 3)\n"
    "  --iterations N   iteration limit 0..255 (default 32; 0 acts as 65536); --it\n"
    "                   is the same\n"
    "  --zoom Z         zoom 0..255 (default 40)\n"
    "  --size WxH       frame size, 1..16384 each (default 320x240)\n"
    "  --c RE,IM        the Julia parameter, two decimal numbers (digits with an\n"
    "                   optional sign, point and e exponent), rounded to f32;\n"
    "                   without it c follows the animation path\n"
    "  --seed S         start time of the path in ms, seeds its phases (default 0)\n"
    "  --re-speed N     speed of the path's real part, 0..999 (default 50)\n"
    "  --im-speed N     speed of its imaginary part, 0..999 (default 70)\n"
    "  --re-amplitude N reach of the path's real part, 0..100 (default 20)\n"
    "  --im-amplitude N reach of its imaginary part, 0..100 (default 20)\n"
    "  --frames N       frames to render, frame f at T = f*1000/F ms; --raw, --rgb,\n"
    "                   --gif and --video hold them all, --png the last (default 1)\n"
    "  --fps F          frames per second F, 1..1000 (default 30 with --gif or\n"
    "                   --video, else 60)\n"
    "  --snapshot FILE  the frame of a snapshot file (scrN.kwv, saved with F12): its\n"
    "                   c, model, limit, view and gradient; --size is the size of\n"
    "                   the screen it was taken on, or larger for a finer picture\n"
    "                   of the same region\n"
    "  --threads N      threads to render with, 1..1024 (default: every core); the\n"
    "                   output does not depend on it\n"
    "  --kernel K       auto (what the saver picks here), pair (single precision,\n"
    "                   fastest form) or scalar (double iterate) (default auto)\n"
    "  --view V         fit (square pixels: the 4:3 region whole, more of the plane\n"
    "                   along the longer side) or classic (the 4:3 region at any\n"
    "                   size, stretched as the classic full-screen sizes show it)\n"
    "                   (default fit)\n"
    "  --gradient G     a built-in gradient by name (--list-gradients) or a\n"
    "                   gradient file, text or a 2060-byte record (default: black\n"
    "                   to white)\n"
    "  --raw FILE       every frame, one after another: H rows of P bytes of palette\n"
    "                   indices, P = W rounded up to 4, row 0 first\n"
    "  --rgb FILE       every frame, one after another, through the palette: H rows\n"
    "                   of W*3 bytes (red, green, blue), no padding, row 0 first;\n"
    "                   what an encoder reads as rawvideo, pixel format rgb24\n"
    "  --png FILE       the last frame through the palette (8-bit palette PNG)\n"
    "  --gif FILE       every frame, an animated GIF that loops forever; the\n"
    "                   palette is its color table\n"
    "  --video FILE     every frame, H.264 in MP4 (yuv420p); an odd width or\n"
    "                   height is padded by one, repeating the last column or row\n"
    "  --palette        prints the it+1 palette entries as 0xRRGGBB, one a line\n"
    "  --list-gradients prints the names of the built-in gradients, one a line\n"
    "  --write-gradient FILE\n"
    "                   instead of rendering, writes the gradient (of --gradient,\n"
    "                   else of --snapshot, else the default) as text; '-' is\n"
    "                   standard output\n"
    "  --write-gradient-record FILE\n"
    "                   the same as a 2060-byte record\n"
    "  --quiet          no progress bar (it shows only when stderr is a terminal)\n"
    "  --help           this text\n"
    "FILE '-' is standard output. A device, a named pipe or a socket is written in\n"
    "place (--video needs a file it can seek in: no pipe, no '-'). A regular file\n"
    "is written under a temporary name beside it (beside the file a symlink leads\n"
    "to) and renamed onto it when complete, so it is written whole or not at all.\n"
    "A replaced file keeps its permission bits, owner and group; a file with more\n"
    "than one name is written in place once complete, so every name sees the new\n"
    "bytes; a file the user cannot write is refused. Two outputs cannot name the\n"
    "same file, and each output option is given at most once.\n";

namespace {

// The settings of the path of c, by their options in the settings table.
struct PathOption {
  const char* name;  // the table's optionName
  uint32_t RenderOptions::*field;
};
const PathOption pathOptions[] = {{"re-speed", &RenderOptions::speedRe},
                                  {"im-speed", &RenderOptions::speedIm},
                                  {"re-amplitude", &RenderOptions::amplitudeRe},
                                  {"im-amplitude", &RenderOptions::amplitudeIm}};

const PathOption* findPathOption(const std::string& name) {
  for (const PathOption& p : pathOptions) {
    if (name == std::string("--") + p.name) return &p;
  }
  return nullptr;
}

// The options that name an output: each may be given once.
const char* const outputOptions[] = {"--raw", "--rgb", "--png", "--gif", "--video", "--write-gradient",
                                     "--write-gradient-record"};

bool isOutputOption(const std::string& name) {
  for (const char* n : outputOptions) {
    if (name == n) return true;
  }
  return false;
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
  return parseDecimal(w.c_str(), 0, MaxRenderSide, width) && parseDecimal(x + 1, 0, MaxRenderSide, height) &&
         width >= 1 && height >= 1;
}

bool parseKernel(const char* text, KernelChoice& kernel) {
  if (std::strcmp(text, "auto") == 0) {
    kernel = KernelChoice::Auto;
  } else if (std::strcmp(text, "pair") == 0) {
    kernel = KernelChoice::Pair;
  } else if (std::strcmp(text, "scalar") == 0) {
    kernel = KernelChoice::Scalar;
  } else {
    return false;
  }
  return true;
}

bool parseView(const char* text, ViewChoice& view) {
  if (std::strcmp(text, "fit") == 0) {
    view = ViewChoice::Fit;
  } else if (std::strcmp(text, "classic") == 0) {
    view = ViewChoice::Classic;
  } else {
    return false;
  }
  return true;
}

std::string expectedValue(const std::string& name) {
  if (name == "--model") return "0..7";
  if (name == "--it" || name == "--iterations" || name == "--zoom") return "0..255";
  if (const PathOption* p = findPathOption(name)) {
    const SettingInfo* info = findSettingOption(p->name);
    return std::to_string(info->low) + ".." + std::to_string(info->high);
  }
  if (name == "--size") return "WxH, each 1..16384";
  if (name == "--c") return "RE,IM, two finite decimal numbers";
  if (name == "--seed") return "0..4294967295";
  if (name == "--frames") return "1..1000000";
  if (name == "--fps") return "1..1000";
  if (name == "--threads") return "1..1024";
  if (name == "--kernel") return "auto, pair or scalar";
  if (name == "--view") return "fit or classic";
  if (name == "--video") return "a file name; an MP4 file cannot go to standard output";
  return "a file name";
}

// Options whose values a snapshot gives; naming them beside it is a mistake.
const char* const snapshotSets[] = {"--model", "--it",       "--iterations",   "--zoom",        "--c",
                                    "--seed",  "--re-speed", "--im-speed", "--re-amplitude", "--im-amplitude"};

// One option with its value; false with a message on bad input.
bool applyOption(const std::string& name, const char* value, RenderOptions& o, std::string& error) {
  bool ok = true;
  if (name == "--model") {
    ok = parseDecimal(value, 0, 7, o.model);
  } else if (const PathOption* p = findPathOption(name)) {
    const SettingInfo* info = findSettingOption(p->name);
    ok = parseDecimal(value, info->low, info->high, o.*(p->field));
  } else if (name == "--it" || name == "--iterations") {
    ok = parseDecimal(value, 0, 255, o.it);
  } else if (name == "--zoom") {
    ok = parseDecimal(value, 0, 255, o.zoom);
  } else if (name == "--size") {
    ok = parseSize(value, o.width, o.height);
  } else if (name == "--c") {
    ok = parseDecimalComplex(value, o.cRe, o.cIm);
    o.fixedC = true;
  } else if (name == "--seed") {
    ok = parseDecimal(value, 0, 0xFFFFFFFFu, o.seed);
  } else if (name == "--frames") {
    ok = parseDecimal(value, 0, MaxRenderFrames, o.frames) && o.frames >= 1;
  } else if (name == "--fps") {
    ok = parseDecimal(value, 0, MaxRenderFps, o.fps) && o.fps >= 1;
  } else if (name == "--threads") {
    ok = parseDecimal(value, 0, MaxRenderThreads, o.threads) && o.threads >= 1;
  } else if (name == "--kernel") {
    ok = parseKernel(value, o.kernel);
  } else if (name == "--view") {
    ok = parseView(value, o.view);
  } else if (name == "--gradient") {
    o.gradientFile = value;
    ok = !o.gradientFile.empty();
  } else if (name == "--raw") {
    o.rawFile = value;
    ok = !o.rawFile.empty();
  } else if (name == "--rgb") {
    o.rgbFile = value;
    ok = !o.rgbFile.empty();
  } else if (name == "--png") {
    o.pngFile = value;
    ok = !o.pngFile.empty();
  } else if (name == "--gif") {
    o.gifFile = value;
    ok = !o.gifFile.empty();
  } else if (name == "--video") {
    o.videoFile = value;
    ok = !o.videoFile.empty() && o.videoFile != "-";
  } else if (name == "--snapshot") {
    o.snapshotFile = value;
    ok = !o.snapshotFile.empty();
  } else if (name == "--write-gradient" || name == "--write-gradient-record") {
    (name == "--write-gradient" ? o.gradientTextOut : o.gradientRecordOut) = value;
    ok = value[0] != '\0';
  }
  if (!ok) error = "bad value for " + name + ": '" + value + "' (expected " + expectedValue(name) + ")";
  return ok;
}

bool takesValue(const std::string& name) {
  static const char* const names[] = {"--model",  "--it",       "--zoom", "--size",  "--c",
                                      "--seed",   "--frames",   "--fps",  "--threads", "--kernel", "--view",
                                      "--gradient", "--snapshot", "--raw", "--rgb",   "--png",
                                      "--gif",    "--video"};
  for (const char* n : names) {
    if (name == n) return true;
  }
  return name == "--iterations" || findPathOption(name) != nullptr || isOutputOption(name);
}

}  // namespace

uint32_t framesPerSecond(const RenderOptions& o) {
  if (o.fps != 0) return o.fps;
  return o.gifFile.empty() && o.videoFile.empty() ? 60 : 30;
}

bool parseRenderOptions(int argc, char** argv, RenderOptions& o, std::string& error) {
  std::string setByHand;  // the last option given that a snapshot would set
  std::string outputsGiven;  // the output options so far, each followed by a space
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    const char* value = nullptr;
    std::string inlineValue;
    const size_t equals = name.find('=');
    if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
      inlineValue = name.substr(equals + 1);
      name.resize(equals);
      value = inlineValue.c_str();
    }
    if (name == "--help" || name == "--palette" || name == "--quiet" || name == "--list-gradients") {
      if (value != nullptr) {
        error = name + " takes no value";
        return false;
      }
      (name == "--help"      ? o.help
       : name == "--palette" ? o.palette
       : name == "--quiet"   ? o.quiet
                             : o.listGradients) = true;
      continue;
    }
    if (!takesValue(name)) {
      error = (name.rfind("--", 0) == 0 ? "unknown option " : "unexpected argument ") + name;
      return false;
    }
    if (value == nullptr) {
      if (i + 1 >= argc) {
        error = name + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    if (isOutputOption(name)) {
      // A second one would silently drop the first file.
      if (outputsGiven.find(name + " ") != std::string::npos) {
        error = name + " is given twice: each output option names one file";
        return false;
      }
      outputsGiven += name + " ";
    }
    if (!applyOption(name, value, o, error)) return false;
    for (const char* set : snapshotSets) {
      if (name == set) setByHand = name;
    }
    if (name == "--size") o.sizeGiven = true;
  }
  if (!o.help && writesGradientOnly(o)) return checkGradientRun(o, error);
  if (o.help) return true;
  if (o.rawFile.empty() && o.rgbFile.empty() && o.pngFile.empty() && o.gifFile.empty() && o.videoFile.empty() &&
      !o.palette) {
    error = "nothing to write: give --raw, --rgb, --png, --gif, --video or --palette";
    return false;
  }
  if (!o.snapshotFile.empty() && !setByHand.empty()) {
    error = setByHand + " cannot be combined with --snapshot, which sets c, the model, the limit and the view";
    return false;
  }
  const int toStdout =
      (o.rawFile == "-") + (o.rgbFile == "-") + (o.pngFile == "-") + (o.gifFile == "-") + (o.palette ? 1 : 0);
  if (toStdout > 1) {
    error = "only one of --raw -, --rgb -, --png -, --gif - and --palette can use standard output";
    return false;
  }
  return true;
}
