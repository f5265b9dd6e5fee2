#include "engine/view.h"

#include <bit>
#include <cmath>

#include "engine/model_info.h"

namespace {

// Nearest doubles to the decimals, spelled by their bits so no compiler's
// decimal conversion can move them.
constexpr uint64_t OneE5Bits = 0x3EE4F8B588E368F1;    // 0.00001
constexpr uint64_t OneHundredthBits = 0x3F847AE147AE147B;  // 0.01
constexpr uint64_t OneTwentiethBits = 0x3FA999999999999A;  // 0.05
constexpr uint64_t PhaseScaleBits = 0x400921F9F01B866E;    // 3.14159, not pi
constexpr uint32_t InverseRandMaxBits = 0x38000100;        // f32 nearest 1/32767

// The compilers' builtin: Emscripten's library has no std::bit_cast.
double doubleFromBits(uint64_t bits) { return __builtin_bit_cast(double, bits); }
float floatFromBits(uint32_t bits) { return __builtin_bit_cast(float, bits); }

// The classic C run-time generator, so phases are the same on every platform
// and always in 0..32767.
struct RandomSource {
  uint32_t state;
};

uint32_t nextRandom(RandomSource& source) {
  source.state = source.state * 214013u + 2531011u;
  return (source.state >> 16) & 0x7FFF;
}

// x rounded to f32 and widened back. The round trip goes through memory: GCC 12's
// SLP vectorizer (x86-64, -O2) was seen to drop it here and use the unrounded
// value for yMin and for both extents.
double roundedToFloat(double x) {
  volatile float rounded = static_cast<float>(x);
  return rounded;
}

float phaseFrom(uint32_t r) {
  const double k = floatFromBits(InverseRandMaxBits);
  return static_cast<float>(static_cast<double>(r) * k * doubleFromBits(PhaseScaleBits));
}

}  // namespace

bool hasPairCapability() {
  return kernelFormAvailable(KernelForm::Sse2) || kernelFormAvailable(KernelForm::Avx2) ||
         kernelFormAvailable(KernelForm::WasmSimd);
}

KernelSet kernelsFor(uint32_t model, KernelPath path) {
  const uint32_t m = model < 8 ? model : 0;
  const bool single = path == KernelPath::SinglePrecision || (path == KernelPath::Auto && hasPairCapability());
  if (single) return kernelsInForm(m, fastestKernelForm());
  return KernelSet{nullptr, scalarKernels[m], pairFromScalar(scalarKernels[m])};
}

KernelSet kernelsInForm(uint32_t model, KernelForm form) {
  const uint32_t m = model < 8 ? model : 0;
  return KernelSet{laneBatchKernel(m, form), nullptr, pairKernels[m]};
}

HalfExtents viewExtents(uint32_t zoom, ViewShape shape, uint32_t width, uint32_t height) {
  const double w =
      5.0 * std::pow(doubleFromBits(OneTwentiethBits), static_cast<double>(zoom) * doubleFromBits(OneHundredthBits));
  HalfExtents e{roundedToFloat(w), roundedToFloat(0.75 * w)};
  if (shape != ViewShape::Fit || width == 0 || height == 0) return e;
  // The 4:3 region stays whole; the longer axis shows more of the plane.
  const uint64_t across = 3 * static_cast<uint64_t>(width);
  const uint64_t down = 4 * static_cast<uint64_t>(height);
  if (across > down) {
    e.halfWidth = roundedToFloat(e.halfHeight * static_cast<double>(width) / static_cast<double>(height));
  } else if (across < down) {
    e.halfHeight = roundedToFloat(e.halfWidth * static_cast<double>(height) / static_cast<double>(width));
  }
  return e;
}

PlaneRectangle fitRectangle(const PlaneRectangle& r, uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return r;
  const double halfWidth = (r.xMax - r.xMin) / 2;
  const double halfHeight = (r.yMax - r.yMin) / 2;
  const double across = halfWidth * static_cast<double>(height);
  const double down = halfHeight * static_cast<double>(width);
  // Extents rounded to f32 keep a fit rectangle's shape only to about 1e-7.
  constexpr double SameShape = 1e-6;
  if (std::fabs(across - down) <= SameShape * std::fmax(across, down)) return r;
  PlaneRectangle out = r;
  if (across < down) {
    const double centre = (r.xMin + r.xMax) / 2;
    const double half = roundedToFloat(halfHeight * static_cast<double>(width) / static_cast<double>(height));
    out.xMin = centre - half;
    out.xMax = centre + half;
  } else {
    const double centre = (r.yMin + r.yMax) / 2;
    const double half = roundedToFloat(halfWidth * static_cast<double>(height) / static_cast<double>(width));
    out.yMin = centre - half;
    out.yMax = centre + half;
  }
  return out;
}

EngineState setupView(const EngineParams& params, uint32_t width, uint32_t height) {
  EngineState e{};
  e.width = width;
  e.height = height;

  const double speedUnit = doubleFromBits(OneE5Bits);
  const double ampUnit = doubleFromBits(OneHundredthBits);
  e.path.speedRe = static_cast<float>(static_cast<double>(params.speedRe) * speedUnit);
  e.path.speedIm = static_cast<float>(static_cast<double>(params.speedIm) * speedUnit);
  e.path.ampRe = static_cast<float>(static_cast<double>(params.ampRe) * ampUnit);
  e.path.ampIm = static_cast<float>(static_cast<double>(params.ampIm) * ampUnit);

  const HalfExtents half = viewExtents(params.zoom, params.shape, width, height);
  setViewRectangle(e, -half.halfWidth, half.halfWidth, -half.halfHeight, half.halfHeight);

  e.model = params.model < ModelCount ? params.model : 0;
  e.limit = params.limit;
  e.pixelToZ = modelPixelToZ[e.model];
  e.kernels = params.kernels;
  return e;
}

void setViewRectangle(EngineState& e, double xMin, double xMax, double yMin, double yMax) {
  e.view.xMin = xMin;
  e.view.xMax = xMax;
  e.view.yMin = yMin;
  e.view.yMax = yMax;
  // A zero size gives an infinite spacing; nothing traps.
  e.view.dx = static_cast<float>((e.view.xMax - e.view.xMin) / static_cast<double>(e.width));
  e.view.dy = static_cast<float>((e.view.yMax - e.view.yMin) / static_cast<double>(e.height));
}

void seedParameterPath(ParameterPath& path, uint32_t startMs) {
  RandomSource source{startMs};
  path.startMs = startMs;
  path.phaseRe = phaseFrom(nextRandom(source));
  path.phaseIm = phaseFrom(nextRandom(source));
}

JuliaParameter parameterAt(const ParameterPath& path, uint32_t t) {
  const double time = static_cast<double>(t);
  const double re = static_cast<double>(path.ampRe) *
                    std::sin(time * static_cast<double>(path.speedRe) + static_cast<double>(path.phaseRe));
  const double im = static_cast<double>(path.ampIm) *
                    std::sin(time * static_cast<double>(path.speedIm) + static_cast<double>(path.phaseIm));
  return JuliaParameter{static_cast<float>(re), static_cast<float>(im)};
}
