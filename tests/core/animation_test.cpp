// c of each frame from a host's millisecond counter: the state's path started
// at a seed, read at the counter's own readings, across its 32-bit wrap.
#include "core/animation.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/engine_params.h"
#include "core/saver_settings.h"

namespace {

float floatFromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

EngineState defaultState(uint32_t width, uint32_t height) {
  return setupView(engineParamsFrom(SaverSettings{}, ViewShape::Fit), width, height);
}

TEST(Animation, StartsTheStatesPathWithPhasesFromTheStartTime) {
  const EngineState state = defaultState(320, 240);
  const ParameterPath path = startAnimation(state, 1);
  EXPECT_EQ(path.speedRe, state.path.speedRe);
  EXPECT_EQ(path.speedIm, state.path.speedIm);
  EXPECT_EQ(path.ampRe, state.path.ampRe);
  EXPECT_EQ(path.ampIm, state.path.ampIm);
  EXPECT_EQ(path.startMs, 1u);
  // Seed 1's draws (41, 18467), as the engine's generator makes them.
  EXPECT_EQ(path.phaseRe, floatFromBits(0x3B80CF23));
  EXPECT_EQ(path.phaseIm, floatFromBits(0x3FE2A183));
  // The phases do not depend on the size the state was set up for.
  const ParameterPath wide = startAnimation(defaultState(1920, 1080), 1);
  EXPECT_EQ(wide.phaseRe, path.phaseRe);
  EXPECT_EQ(wide.speedIm, path.speedIm);
}

struct ReadingCase {
  const char* name;
  uint32_t nowMs;       // the counter, for a start at 1
  uint32_t reBits, imBits;
};

void PrintTo(const ReadingCase& c, std::ostream* out) { *out << c.name; }

class AnimationReadings : public testing::TestWithParam<ReadingCase> {};

// The default path's c at T ms after the start, read at 1 + T of the counter.
TEST_P(AnimationReadings, GivesTheParameterAtTheTimeSinceTheStart) {
  const ReadingCase& c = GetParam();
  const ParameterPath path = startAnimation(defaultState(320, 240), 1);
  const JuliaParameter p = animationAt(path, c.nowMs);
  EXPECT_EQ(p.re, floatFromBits(c.reBits));
  EXPECT_EQ(p.im, floatFromBits(c.imBits));
}

INSTANTIATE_TEST_SUITE_P(
    Counter, AnimationReadings,
    testing::Values(ReadingCase{"AtTheStart", 1, 0x3A4E1815, 0x3E48BA3D},
                    ReadingCase{"OneSecondOn", 1001, 0x3DC5C8C1, 0x3DFEB070},
                    ReadingCase{"HalfTheCounter", 2147483649u, 0x3E34E9B1, 0x3E0BED1E},
                    // The counter wrapped to 0: 2^32 - 1 ms since the start, not -1.
                    ReadingCase{"CounterWrapped", 0, 0xBE2912B5, 0xBD580CD6}),
    [](const testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

// A start just before the wrap: readings after it go on from the readings before.
TEST(Animation, ReadingsAcrossTheWrapGoOnSmoothly) {
  const ParameterPath path = startAnimation(defaultState(320, 240), 0xFFFFFC00u);
  ParameterPath fromZero = path;
  fromZero.startMs = 0;
  for (uint32_t t : {0u, 1023u, 1024u, 1025u, 5000u}) {
    const JuliaParameter p = animationAt(path, 0xFFFFFC00u + t);
    const JuliaParameter q = parameterAt(fromZero, t);
    EXPECT_EQ(p.re, q.re) << t;
    EXPECT_EQ(p.im, q.im) << t;
  }
}

}  // namespace
