#include "tools/render/render_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

const char* const renderUsage =
    "usage: vorlith-render [options] (--raw FILE | --png FILE | --palette)...\n"
    "Renders a frame of the Vorlith engine the way the saver does.\n"
    "\n"
    "  --model M        fractal model 0..7 (default 3)\n"
    "  --it N           iteration limit 0..255 (default 32; 0 acts as 65536)\n"
    "  --zoom Z         zoom 0..255 (default 40)\n"
    "  --size WxH       frame size, 1..16384 each (default 320x240)\n"
    "  --c RE,IM        the Julia parameter, rounded to f32; without it c follows\n"
    "                   the animation path with the default speeds and amplitudes\n"
    "  --seed S         start time of the path in ms, seeds its phases (default 0)\n"
    "  --frames N       frames to render, frame f at T = f*1000/60 ms; the last is\n"
    "                   written (default 1)\n"
    "  --kernel K       auto (what the saver picks here), pair (single precision,\n"
    "                   fastest form) or scalar (double iterate) (default auto)\n"
    "  --gradient FILE  a 2060-byte gradient record (default: black to white)\n"
    "  --raw FILE       H rows of P bytes, P = W rounded up to 4, row 0 first\n"
    "  --png FILE       the frame through the palette\n"
    "  --palette        prints the it+1 palette entries as 0xRRGGBB, one a line\n"
    "  --help           this text\n"
    "FILE '-' is standard output.\n";

namespace {

bool parseUnsigned(const char* text, uint32_t max, uint32_t& value) {
  if (text[0] < '0' || text[0] > '9') return false;
  uint64_t v = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + static_cast<uint64_t>(*p - '0');
    if (v > max) return false;
  }
  value = static_cast<uint32_t>(v);
  return true;
}

bool parseFloat(const std::string& text, float& value) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  errno = 0;
  char* end = nullptr;
  const double d = std::strtod(text.c_str(), &end);
  if (*end != '\0' || errno == ERANGE || !std::isfinite(d)) return false;
  value = static_cast<float>(d);
  return std::isfinite(value);
}

bool parseSize(const char* text, uint32_t& width, uint32_t& height) {
  const char* x = std::strchr(text, 'x');
  if (x == nullptr) return false;
  const std::string w(text, x);
  return parseUnsigned(w.c_str(), MaxRenderSide, width) && parseUnsigned(x + 1, MaxRenderSide, height) &&
         width >= 1 && height >= 1;
}

bool parseC(const char* text, float& re, float& im) {
  const char* comma = std::strchr(text, ',');
  if (comma == nullptr) return false;
  return parseFloat(std::string(text, comma), re) && parseFloat(std::string(comma + 1), im);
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

const char* expectedValue(const std::string& name) {
  if (name == "--model") return "0..7";
  if (name == "--it" || name == "--zoom") return "0..255";
  if (name == "--size") return "WxH, each 1..16384";
  if (name == "--c") return "RE,IM, two finite decimals";
  if (name == "--seed") return "0..4294967295";
  if (name == "--frames") return "1..1000000";
  if (name == "--kernel") return "auto, pair or scalar";
  return "a file name";
}

// One option with its value; false with a message on bad input.
bool applyOption(const std::string& name, const char* value, RenderOptions& o, std::string& error) {
  bool ok = true;
  if (name == "--model") {
    ok = parseUnsigned(value, 7, o.model);
  } else if (name == "--it") {
    ok = parseUnsigned(value, 255, o.it);
  } else if (name == "--zoom") {
    ok = parseUnsigned(value, 255, o.zoom);
  } else if (name == "--size") {
    ok = parseSize(value, o.width, o.height);
  } else if (name == "--c") {
    ok = parseC(value, o.cRe, o.cIm);
    o.fixedC = true;
  } else if (name == "--seed") {
    ok = parseUnsigned(value, 0xFFFFFFFFu, o.seed);
  } else if (name == "--frames") {
    ok = parseUnsigned(value, MaxRenderFrames, o.frames) && o.frames >= 1;
  } else if (name == "--kernel") {
    ok = parseKernel(value, o.kernel);
  } else if (name == "--gradient") {
    o.gradientFile = value;
    ok = !o.gradientFile.empty();
  } else if (name == "--raw") {
    o.rawFile = value;
    ok = !o.rawFile.empty();
  } else if (name == "--png") {
    o.pngFile = value;
    ok = !o.pngFile.empty();
  }
  if (!ok) error = "bad value for " + name + ": '" + value + "' (expected " + expectedValue(name) + ")";
  return ok;
}

bool takesValue(const std::string& name) {
  static const char* const names[] = {"--model", "--it",     "--zoom", "--size", "--c",   "--seed",
                                      "--frames", "--kernel", "--gradient", "--raw", "--png"};
  for (const char* n : names) {
    if (name == n) return true;
  }
  return false;
}

}  // namespace

bool parseRenderOptions(int argc, char** argv, RenderOptions& o, std::string& error) {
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
    if (name == "--help" || name == "--palette") {
      if (value != nullptr) {
        error = name + " takes no value";
        return false;
      }
      (name == "--help" ? o.help : o.palette) = true;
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
    if (!applyOption(name, value, o, error)) return false;
  }
  if (o.help) return true;
  if (o.rawFile.empty() && o.pngFile.empty() && !o.palette) {
    error = "nothing to write: give --raw, --png or --palette";
    return false;
  }
  const int toStdout = (o.rawFile == "-") + (o.pngFile == "-") + (o.palette ? 1 : 0);
  if (toStdout > 1) {
    error = "only one of --raw -, --png - and --palette can use standard output";
    return false;
  }
  return true;
}
