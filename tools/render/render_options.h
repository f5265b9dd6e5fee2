#pragma once
// Command line of vorlith-render.
#include <cstdint>
#include <string>

enum class KernelChoice { Auto, Pair, Scalar };
// fit: square pixels at any shape; classic: the 4:3 region at any size.
enum class ViewChoice { Fit, Classic };

struct RenderOptions {
  uint32_t model = 3;
  uint32_t it = 32;
  uint32_t zoom = 40;
  uint32_t width = 320;
  uint32_t height = 240;
  bool fixedC = false;
  float cRe = 0.0f;
  float cIm = 0.0f;
  uint32_t seed = 0;
  // The path of c, as the savers' settings give it (core/settings_table.h).
  uint32_t speedRe = 50;
  uint32_t speedIm = 70;
  uint32_t amplitudeRe = 20;
  uint32_t amplitudeIm = 20;
  KernelChoice kernel = KernelChoice::Auto;
  ViewChoice view = ViewChoice::Fit;
  uint32_t frames = 1;
  uint32_t frameRate = 0;    // --frame-rate: 0: 30 where a clip is written, else 60
  uint32_t threads = 0;      // 0: every core
  std::string gradientFile;  // empty: the default gradient (or the snapshot's)
  std::string snapshotFile;  // empty: the frame comes from the options
  std::string rawFile;       // empty: not written; "-": stdout
  std::string rgbFile;
  std::string pngFile;
  std::string gifFile;
  std::string videoFile;
  // --map: the parameter map of the settings' model and limit as a PNG, the
  // animation's path drawn over it in mapPathColor unless --no-map-path.
  std::string mapFile;
  bool mapPath = true;
  uint32_t mapPathColor = 0x00FFFFFF;
  bool palette = false;
  bool quiet = false;
  bool help = false;
  bool sizeGiven = false;
  // The runs that write the gradient instead of frames (gradient_run.h).
  std::string gradientTextOut;    // --write-gradient; "-": stdout
  std::string gradientRecordOut;  // --write-gradient-record
  bool listGradients = false;
};

// Frames per second that place the frames in time.
uint32_t framesPerSecond(const RenderOptions& o);

constexpr uint32_t MaxRenderSide = 16384;
constexpr uint32_t MaxRenderFrames = 1000000;
constexpr uint32_t MaxRenderFps = 1000;
constexpr uint32_t MaxRenderThreads = 1024;

// Fills `options` from argv (core/option_grammar.h); false with a one-line
// message in `error` on bad input.
bool parseRenderOptions(int argc, const char* const* argv, RenderOptions& options, std::string& error);

// The --help text, made from the option records and the settings table.
std::string renderUsage();
