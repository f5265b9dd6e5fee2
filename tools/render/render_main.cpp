// vorlith-render: sets the live settings, runs setupView and renderFrame as the
// saver does, and writes the frame, its picture or its palette.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/lane_batch.h"
#include "engine/renderer.h"
#include "engine/view.h"
#include "engine/view_setup.h"
#include "gradient/gradient.h"
#include "host/saver_settings.h"
#include "tools/render/png_writer.h"
#include "tools/render/render_options.h"

namespace {

constexpr int ExitWriteFailed = 1;
constexpr int ExitBadInput = 2;

bool readGradient(const std::string& path, Gradient& gradient, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = "cannot open gradient file " + path + ": " + std::strerror(errno);
    return false;
  }
  unsigned char bytes[sizeof(Gradient) + 1];
  const size_t n = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  if (n != sizeof(Gradient)) {
    error = "gradient file " + path + " holds " + std::to_string(n) + (n > sizeof(Gradient) ? "+" : "") +
            " bytes; a gradient record is 2060 bytes";
    return false;
  }
  std::memcpy(&gradient, bytes, sizeof(Gradient));
  return true;
}

void setUpEngine(const RenderOptions& o) {
  settings.model = o.model;
  settings.it = o.it;
  settings.zoom = o.zoom;
  switch (o.kernel) {
    case KernelChoice::Auto: setupView(o.width, o.height); break;
    case KernelChoice::Pair: setupViewWithCapability(o.width, o.height, true); break;
    case KernelChoice::Scalar: setupViewWithCapability(o.width, o.height, false); break;
  }
}

void renderFrames(const RenderOptions& o, std::vector<uint8_t>& pixels, uint32_t pitch) {
  ParameterPath path = engineState.path;
  seedParameterPath(path, o.seed);
  for (uint32_t f = 0; f < o.frames; ++f) {
    JuliaParameter c{o.cRe, o.cIm};
    if (!o.fixedC) c = parameterAt(path, static_cast<uint32_t>(static_cast<uint64_t>(f) * 1000 / 60));
    renderFrame(pixels.data(), pitch, c.re, c.im);
  }
}

// Entries 0..it from the gradient, the rest black.
void buildPalette(uint32_t* palette) {
  for (int i = 0; i < 256; ++i) palette[i] = 0;
  buildColorTable(palette, static_cast<int16_t>(settings.it), settings.cols1);
}

// Opens FILE or stdout for "-"; the caller closes with closeOutput.
std::FILE* openOutput(const std::string& path) { return path == "-" ? stdout : std::fopen(path.c_str(), "wb"); }

bool closeOutput(std::FILE* f, const std::string& path) {
  if (path == "-") return std::fflush(f) == 0;
  return std::fclose(f) == 0;
}

bool writeRaw(const std::string& path, const std::vector<uint8_t>& pixels) {
  std::FILE* f = openOutput(path);
  if (f == nullptr) return false;
  const bool written = std::fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
  return closeOutput(f, path) && written;
}

bool writePng(const std::string& path, const std::vector<uint8_t>& pixels, const RenderOptions& o, uint32_t pitch,
              const uint32_t* palette) {
  std::FILE* f = openOutput(path);
  if (f == nullptr) return false;
  const bool written = writePalettePng(f, pixels.data(), o.width, o.height, pitch, palette);
  return closeOutput(f, path) && written;
}

bool printPalette(const uint32_t* palette) {
  for (uint32_t i = 0; i <= settings.it; ++i) std::printf("0x%06X\n", palette[i]);
  return std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  RenderOptions o;
  std::string error;
  if (!parseRenderOptions(argc, argv, o, error)) {
    std::fprintf(stderr, "vorlith-render: %s\n%s", error.c_str(), renderUsage);
    return ExitBadInput;
  }
  if (o.help) {
    std::fputs(renderUsage, stdout);
    return 0;
  }
  settings = SaverSettings{};
  if (!o.gradientFile.empty() && !readGradient(o.gradientFile, settings.cols1, error)) {
    std::fprintf(stderr, "vorlith-render: %s\n", error.c_str());
    return ExitBadInput;
  }

  setUpEngine(o);
  const uint32_t pitch = (o.width + 3) / 4 * 4;
  std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * o.height);
  renderFrames(o, pixels, pitch);
  uint32_t palette[256];
  buildPalette(palette);

  if (!o.rawFile.empty() && !writeRaw(o.rawFile, pixels)) {
    std::fprintf(stderr, "vorlith-render: cannot write %s\n", o.rawFile.c_str());
    return ExitWriteFailed;
  }
  if (!o.pngFile.empty() && !writePng(o.pngFile, pixels, o, pitch, palette)) {
    std::fprintf(stderr, "vorlith-render: cannot write %s\n", o.pngFile.c_str());
    return ExitWriteFailed;
  }
  if (o.palette && !printPalette(palette)) {
    std::fprintf(stderr, "vorlith-render: cannot write the palette\n");
    return ExitWriteFailed;
  }
  return 0;
}
