#include "engine/view.h"

#include <bit>
#include <cmath>

#include "engine/view_setup.h"
#include "core/saver_settings.h"

EngineState engineState{};

namespace {

// Nearest doubles to the decimals, spelled by their bits so no compiler's
// decimal conversion can move them.
constexpr uint64_t OneE5Bits = 0x3EE4F8B588E368F1;    // 0.00001
constexpr uint64_t OneHundredthBits = 0x3F847AE147AE147B;  // 0.01
constexpr uint64_t OneTwentiethBits = 0x3FA999999999999A;  // 0.05
constexpr uint64_t PhaseScaleBits = 0x400921F9F01B866E;    // 3.14159, not pi
constexpr uint32_t InverseRandMaxBits = 0x38000100;        // f32 nearest 1/32767

double doubleFromBits(uint64_t bits) { return std::bit_cast<double>(bits); }
float floatFromBits(uint32_t bits) { return std::bit_cast<float>(bits); }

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
  return kernelFormAvailable(KernelForm::Sse2) || kernelFormAvailable(KernelForm::Avx2);
}

void setupViewWithCapability(uint32_t width, uint32_t height, bool capable) {
  EngineState& e = engineState;
  e.width = width;
  e.height = height;

  const double speedUnit = doubleFromBits(OneE5Bits);
  const double ampUnit = doubleFromBits(OneHundredthBits);
  e.path.speedRe = static_cast<float>(static_cast<double>(settings.s_re) * speedUnit);
  e.path.speedIm = static_cast<float>(static_cast<double>(settings.s_im) * speedUnit);
  e.path.ampRe = static_cast<float>(static_cast<double>(settings.a_re) * ampUnit);
  e.path.ampIm = static_cast<float>(static_cast<double>(settings.a_im) * ampUnit);

  const double w =
      5.0 * std::pow(doubleFromBits(OneTwentiethBits), static_cast<double>(settings.zoom) * ampUnit);
  const double halfWidth = roundedToFloat(w);
  const double halfHeight = roundedToFloat(0.75 * w);
  setViewRectangle(-halfWidth, halfWidth, -halfHeight, halfHeight);

  const uint32_t m = settings.model < 8 ? settings.model : 0;
  e.model = m;
  if (capable) {
    e.scalarKernel = nullptr;
    e.pairKernel = pairKernels[m];
    e.laneBatch = laneBatchKernel(m, fastestKernelForm());
  } else {
    e.scalarKernel = scalarKernels[m];
    e.pairKernel = pairFromScalar(e.scalarKernel);
    e.laneBatch = nullptr;
  }
}

void setViewRectangle(double xMin, double xMax, double yMin, double yMax) {
  EngineState& e = engineState;
  e.view.xMin = xMin;
  e.view.xMax = xMax;
  e.view.yMin = yMin;
  e.view.yMax = yMax;
  // A zero size gives an infinite spacing; nothing traps.
  e.view.dx = static_cast<float>((e.view.xMax - e.view.xMin) / static_cast<double>(e.width));
  e.view.dy = static_cast<float>((e.view.yMax - e.view.yMin) / static_cast<double>(e.height));
}

void setupView(uint32_t width, uint32_t height) {
  setupViewWithCapability(width, height, hasPairCapability());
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
