/*
 * Checks color blending, the red and blue swap, and the color tables built from whole gradient
 * records. Most tests walk a list of cases and name the failing one in the message. Tables come
 * from colorTable, which fills n + 1 heap entries with a marker before the build, so an entry
 * whose byte 3 is still set was never written. Damaged records are not compared with literal
 * colors but with the table of an equivalent sound record, so those tests rely on the worked
 * examples for the colors themselves.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gradient/gradient.h"
#include "tests/core/gradient_test_support.h"

namespace {

// Colors are packed as 0xRRGGBB, with byte 3 left clear.
constexpr uint32_t Black = 0x000000;
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Red = 0xFF0000;
constexpr uint32_t Green = 0x00FF00;
constexpr uint32_t Blue = 0x0000FF;

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

TEST(DefaultGradient, IsBlackToWhiteLinearWithZeroStops) {
  const Gradient g = defaultGradient();
  EXPECT_EQ(g.stopCount, 0);
  EXPECT_EQ(g.interpolation, Linear);
  EXPECT_EQ(g.startColor, Black);
  EXPECT_EQ(g.endColor, White);
  const Gradient zero{};
  // Compares bytes, not values: a stored position of -0.0f would fail here although it equals
  // 0.0f.
  EXPECT_EQ(std::memcmp(g.stops, zero.stops, sizeof g.stops), 0);
}

// One blend of two colors. The interpolation is the raw 16-bit field and not just one of the two
// named values, so that unknown values such as 0xFF00 can be tried as well.
struct BlendCase {
  const char* name;
  uint32_t from;
  uint32_t to;
  float t;
  uint16_t interpolation;
  uint32_t expected;
};

// Each channel is from + (to - from) * t, rounded to the nearest integer, with exact halves going
// to the even neighbor. 255 * 0.25 = 63.75 gives 64 (0x40), while 5 * 0.5 = 2.5 gives 2 and 3 *
// 0.5 = 1.5 also gives 2.
TEST(BlendColors, ChannelsRoundToNearestEven) {
  // The sinusoidal values fit a fraction eased to (1 - cos(pi * t)) / 2: t 0.25 becomes about
  // 0.1464, and 255 times that is 37.3, so 37 (0x25). At 0.75 it is 217.7, so 218 (0xDA). At 0,
  // 0.5 and 1 easing changes nothing, so only the quarters tell the two modes apart.
  const BlendCase cases[] = {
      {"t 0 is the first color", 0x123456, 0xABCDEF, 0.0f, Linear, 0x123456},
      {"t 1 is the second color", 0x123456, 0xABCDEF, 1.0f, Linear, 0xABCDEF},
      {"sinusoidal t 0", 0x123456, 0xABCDEF, 0.0f, Sinusoidal, 0x123456},
      {"sinusoidal t 1", 0x123456, 0xABCDEF, 1.0f, Sinusoidal, 0xABCDEF},
      {"63.75 gives 64", Black, White, 0.25f, Linear, 0x404040},
      {"127.5 gives 128", Black, White, 0.5f, Linear, 0x808080},
      {"191.25 gives 191", Black, White, 0.75f, Linear, 0xBFBFBF},
      {"0.5 gives 0", Black, 0x010101, 0.5f, Linear, 0x000000},
      {"1.5 gives 2", Black, 0x030303, 0.5f, Linear, 0x020202},
      {"2.5 gives 2", Black, 0x050505, 0.5f, Linear, 0x020202},
      {"each channel on its own", Black, 0x030105, 0.5f, Linear, 0x020002},
      {"falling channel", White, Black, 0.25f, Linear, 0xBFBFBF},
      {"falling tie 254.5 -> 254", 0x0000FF, 0x0000FE, 0.5f, Linear, 0x0000FE},
      {"byte 3 of the inputs is never read", 0xFF000000, 0xFFFFFFFF, 1.0f, Linear, 0x00FFFFFF},
      {"byte 3 dropped at t 0", 0x7F123456, 0x00000000, 0.0f, Linear, 0x00123456},
      {"sinusoidal quarter", Black, White, 0.25f, Sinusoidal, 0x252525},
      {"sinusoidal half", Black, White, 0.5f, Sinusoidal, 0x808080},
      {"sinusoidal three quarters", Black, White, 0.75f, Sinusoidal, 0xDADADA},
      {"interpolation 0x0101 is sinusoidal", Black, White, 0.25f, 0x0101, 0x252525},
      {"interpolation 2 is linear", Black, White, 0.25f, 2, 0x404040},
      {"interpolation 255 is linear", Black, White, 0.25f, 255, 0x404040},
      {"interpolation 0xFF00 is linear", Black, White, 0.25f, 0xFF00, 0x404040},
  };
  for (const BlendCase& c : cases) {
    EXPECT_EQ(blendColors(c.from, c.to, c.t, c.interpolation), c.expected) << c.name;
  }
}

// A t outside [0, 1] only comes from a damaged record; each channel then keeps
// the low 8 bits of its rounded value, and values no integer holds give 0.
TEST(BlendColors, WildFractionsGiveDefinedColors) {
  // 200 * 2 = 400 is 0x190 and keeps 0x90; -200 is 56 modulo 256, which is 0x38. 255 * 3.0e38 is
  // beyond any 64-bit integer, so it falls under the rule that gives 0.
  const BlendCase cases[] = {
      {"400 keeps its low byte", Black, 0x0000C8, 2.0f, Linear, 0x000090},
      {"-200 keeps its low byte", Black, 0x0000C8, -1.0f, Linear, 0x000038},
      {"NaN", 0x123456, 0xABCDEF, NaN, Linear, 0x000000},
      {"infinity", 0x000000, 0xFFFFFF, Inf, Linear, 0x000000},
      {"minus infinity", 0x000000, 0xFFFFFF, -Inf, Linear, 0x000000},
      {"huge", 0x000000, 0x0000FF, 3.0e38f, Linear, 0x000000},
      {"sinusoidal NaN", 0x123456, 0xABCDEF, NaN, Sinusoidal, 0x000000},
  };
  for (const BlendCase& c : cases) {
    EXPECT_EQ(blendColors(c.from, c.to, c.t, c.interpolation), c.expected) << c.name;
  }
}

struct SwapCase {
  uint32_t in;
  uint32_t out;
};

TEST(SwapRedBlue, ExchangesRedAndBlueAndDropsByte3) {
  const SwapCase cases[] = {
      {0x00123456, 0x00563412}, {0xFF123456, 0x00563412}, {0x00FF0000, 0x000000FF},
      {0x000000FF, 0x00FF0000}, {0x0000FF00, 0x0000FF00}, {0x00000000, 0x00000000},
  };
  for (const SwapCase& c : cases) {
    EXPECT_EQ(swapRedBlue(c.in), c.out) << std::hex << c.in;
    // Swapping twice gives the input back, less its byte 3.
    EXPECT_EQ(swapRedBlue(c.out), c.in & 0x00FFFFFF) << std::hex << c.in;
  }
}

// One table with all its entries. n is the last index and not the size, so expected holds n + 1
// colors.
struct TableCase {
  const char* name;
  Gradient gradient;
  int16_t n;
  std::vector<uint32_t> expected;
};

// Index i stands at position i / n and is blended inside the segment around it. With a red stop at
// 0.5 and n 4, index 1 at 0.25 is halfway from black to red: 127.5 rounds to 128, giving 0x800000.
// Index 3 is halfway from red to white, giving 0xFF8080.
TEST(BuildColorTable, MatchesWorkedExamples) {
  // The first and last entries are the start and end colors even when a stop sits at 0 or 1. An
  // index that falls exactly on shared positions shows stop 0 if the first segment ends there,
  // otherwise the last stop of the group. Easing restarts in each segment: with n 8 and a stop at
  // 0.5, index 1 is a quarter into its segment and gets 0x25.
  const TableCase cases[] = {
      {"black to white", makeGradient(Black, White, Linear), 4,
       {0x000000, 0x404040, 0x808080, 0xBFBFBF, 0xFFFFFF}},
      {"black to white sinusoidal", makeGradient(Black, White, Sinusoidal), 4,
       {0x000000, 0x252525, 0x808080, 0xDADADA, 0xFFFFFF}},
      {"tie to even in the middle", makeGradient(Black, 0x010101, Linear), 2, {0x000000, 0x000000, 0x010101}},
      {"tie up to even", makeGradient(Black, 0x030303, Linear), 2, {0x000000, 0x020202, 0x030303}},
      {"n 1 is start and end", makeGradient(0x123456, 0xABCDEF, Linear), 1, {0x123456, 0xABCDEF}},
      {"red stop at 0.5", makeGradient(Black, White, Linear, {{Red, 0.5f}}), 4,
       {0x000000, 0x800000, 0xFF0000, 0xFF8080, 0xFFFFFF}},
      {"red stop at 0", makeGradient(Black, White, Linear, {{Red, 0.0f}}), 4,
       {0x000000, 0xFF4040, 0xFF8080, 0xFFBFBF, 0xFFFFFF}},
      {"red stop at 1", makeGradient(Black, White, Linear, {{Red, 1.0f}}), 4,
       {0x000000, 0x400000, 0x800000, 0xBF0000, 0xFFFFFF}},
      {"two stops share 0.5: first segment shows stop 0",
       makeGradient(Black, White, Linear, {{Red, 0.5f}, {Blue, 0.5f}}), 4,
       {0x000000, 0x800000, 0xFF0000, 0x8080FF, 0xFFFFFF}},
      {"two later stops share 0.5: the last one shows",
       makeGradient(Black, White, Linear, {{Red, 0.25f}, {Green, 0.5f}, {Blue, 0.5f}}), 4,
       {0x000000, 0xFF0000, 0x0000FF, 0x8080FF, 0xFFFFFF}},
      {"sinusoidal eases within each segment", makeGradient(Black, White, Sinusoidal, {{Red, 0.5f}}), 8,
       {0x000000, 0x250000, 0x800000, 0xDA0000, 0xFF0000, 0xFF2525, 0xFF8080, 0xFFDADA, 0xFFFFFF}},
      {"middle segment between two stops", makeGradient(Black, White, Linear, {{Red, 0.25f}, {Blue, 0.75f}}), 4,
       {0x000000, 0xFF0000, 0x800080, 0x0000FF, 0xFFFFFF}},
      {"stops at 0 and 1 leave the ends alone", makeGradient(Black, White, Linear, {{Red, 0.0f}, {Blue, 1.0f}}), 4,
       {0x000000, 0xBF0040, 0x800080, 0x4000BF, 0xFFFFFF}},
  };
  for (const TableCase& c : cases) {
    EXPECT_EQ(colorTable(c.gradient, c.n), c.expected) << c.name;
  }
}

TEST(BuildColorTable, InterpolationLooksAtTheLowByteOnly) {
  const Gradient base = makeGradient(Black, White, Linear, {{Red, 0.3f}});
  const std::vector<uint32_t> linear = colorTable(base, 20);
  Gradient sine = base;
  sine.interpolation = Sinusoidal;
  const std::vector<uint32_t> sinusoidal = colorTable(sine, 20);
  // If both modes gave the same table, the comparisons below could not tell which one was used.
  ASSERT_NE(linear, sinusoidal);
  // The expected tables are held by reference, so both vectors must outlive this list.
  const struct {
    uint16_t interpolation;
    const std::vector<uint32_t>& expected;
  } cases[] = {{2, linear}, {255, linear}, {0xFF00, linear}, {0x0101, sinusoidal}, {0xFF01, sinusoidal}};
  for (const auto& c : cases) {
    Gradient g = base;
    g.interpolation = c.interpolation;
    EXPECT_EQ(colorTable(g, 20), c.expected) << c.interpolation;
  }
}

// Index 0 is the start color and index n the end color for any n, also where
// n times the single-precision step misses 1.
TEST(BuildColorTable, EndsAreExactForEveryTableSize) {
  // The stop at 0.9999 leaves a very short last segment: for n up to 4097 only index n lies beyond
  // it, since 4096 / 4097 is about 0.99976. The last record has stops on both ends, which must not
  // replace the start and end colors.
  const Gradient gradients[] = {
      makeGradient(Black, White, Linear),
      makeGradient(0xFEDCBA, 0x013579, Sinusoidal),
      makeGradient(0x102030, 0xF0E0D0, Linear, {{Red, 0.1f}, {Green, 0.6f}, {Blue, 0.9999f}}),
      makeGradient(0x102030, 0xF0E0D0, Sinusoidal, {{Red, 0.0f}, {Blue, 1.0f}}),
  };
  // 32767 is the largest int16_t. That table has 32768 entries, a count which no longer fits the
  // type of n.
  const int16_t sizes[] = {1, 2, 3, 5, 7, 31, 49, 99, 255, 499, 1000, 4097, 32767};
  for (const Gradient& g : gradients) {
    for (int16_t n : sizes) {
      const std::vector<uint32_t> table = colorTable(g, n);
      ASSERT_EQ(table.size(), static_cast<size_t>(n) + 1);
      EXPECT_EQ(table.front(), g.startColor) << n;
      EXPECT_EQ(table.back(), g.endColor) << n;
      for (size_t i = 0; i < table.size(); ++i) {
        // The marker's byte 3 is 0xA5, so a skipped entry shows up here even when both ends are
        // right.
        ASSERT_EQ(table[i] >> 24, 0u) << "n " << n << " index " << i << " not written";
      }
    }
  }
}

TEST(BuildColorTable, EditorPreviewHas500Entries) {
  const Gradient g = makeGradient(0x000080, 0x808000, Linear, {{Red, 0.5f}});
  // The argument is the last index, so 499 is what yields 500 entries.
  const std::vector<uint32_t> table = colorTable(g, 499);
  EXPECT_EQ(table.size(), 500u);
  EXPECT_EQ(table[0], 0x000080u);
  EXPECT_EQ(table[499], 0x808000u);
}

// A record that breaks the editor's rules is built like the sound record that
// the repair makes of it: at most 256 stops, positions in [0, 1] with NaN at
// 0, sorted by position with ties in stored order, colors without byte 3.
TEST(BuildColorTable, DamagedRecordsBuildLikeTheirRepair) {
  Gradient tooMany = makeGradient(Black, White, Linear);
  Gradient first256 = tooMany;
  for (int j = 0; j < 256; ++j) {
    // Positions j / 256 are exact in a float and already rising, so the stop count is the only
    // damage. Color 255 * 0x010203 is 0x010100FD and sets byte 3, but it does so in both records
    // alike.
    tooMany.stops[j] = first256.stops[j] = GradientStop{static_cast<uint32_t>(j * 0x010203), j / 256.0f};
  }
  // The record has room for 256 stops, so using this count as it stands would read past its end.
  tooMany.stopCount = 300;
  first256.stopCount = 256;
  Gradient maxCount = tooMany;
  // Read as a signed 16-bit number this count would be -1, which 300 would not reveal.
  maxCount.stopCount = 65535;

  // Ten groups of four stops sharing a position, groups stored in falling
  // order; each group's stops must keep their stored order.
  Gradient fallingGroups = makeGradient(Black, White, Linear);
  Gradient risingGroups = fallingGroups;
  // Group g is stored from index (9 - g) * 4 in one record and g * 4 in the other, so group 9 at
  // position 0.9 comes first in the falling one. The k * 0x40 part gives each stop of a group its
  // own color, so a changed order within a group can show in the table. Common std::sort versions
  // use insertion sort on short ranges, which keeps ties in order by itself; 40 stops are too many
  // for that to hide an unstable sort.
  for (int g = 0; g < 10; ++g) {
    for (int k = 0; k < 4; ++k) {
      const uint32_t color = static_cast<uint32_t>(g * 0x100000 + k * 0x40);
      fallingGroups.stops[(9 - g) * 4 + k] = GradientStop{color, g / 10.0f};
      risingGroups.stops[g * 4 + k] = GradientStop{color, g / 10.0f};
    }
  }
  fallingGroups.stopCount = risingGroups.stopCount = 40;

  // Positions are limited before the sort, so the order of the stops can change with them: NaN
  // becomes 0 and moves Blue ahead of Red at 0.5, and the infinities become 1 and 0 and trade
  // places.
  const struct {
    const char* name;
    Gradient damaged;
    Gradient sound;
  } cases[] = {
      {"unsorted", makeGradient(Black, White, Linear, {{Red, 0.75f}, {Blue, 0.25f}}),
       makeGradient(Black, White, Linear, {{Blue, 0.25f}, {Red, 0.75f}})},
      {"unsorted ties keep stored order",
       makeGradient(Black, White, Linear, {{Red, 0.5f}, {Blue, 0.25f}, {Green, 0.5f}}),
       makeGradient(Black, White, Linear, {{Blue, 0.25f}, {Red, 0.5f}, {Green, 0.5f}})},
      {"above 1", makeGradient(Black, White, Linear, {{Red, 2.0f}}),
       makeGradient(Black, White, Linear, {{Red, 1.0f}})},
      {"below 0", makeGradient(Black, White, Linear, {{Red, -3.0f}, {Blue, 0.5f}}),
       makeGradient(Black, White, Linear, {{Red, 0.0f}, {Blue, 0.5f}})},
      {"infinities", makeGradient(Black, White, Sinusoidal, {{Red, Inf}, {Blue, -Inf}}),
       makeGradient(Black, White, Sinusoidal, {{Blue, 0.0f}, {Red, 1.0f}})},
      {"NaN", makeGradient(Black, White, Linear, {{Red, 0.5f}, {Blue, NaN}}),
       makeGradient(Black, White, Linear, {{Blue, 0.0f}, {Red, 0.5f}})},
      {"byte 3 of colors", makeGradient(0xFF000000, 0x80FFFFFF, Linear, {{0x11FF0000, 0.5f}}),
       makeGradient(Black, White, Linear, {{Red, 0.5f}})},
      {"more than 256 stops", tooMany, first256},
      {"stop count 65535", maxCount, first256},
      {"falling groups of equal positions", fallingGroups, risingGroups},
  };
  // With n 1 the table is just the start and end colors, so the stops are only tested by the
  // larger sizes.
  const int16_t sizes[] = {1, 4, 255, 499};
  for (const auto& c : cases) {
    for (int16_t n : sizes) {
      EXPECT_EQ(colorTable(c.damaged, n), colorTable(c.sound, n)) << c.name << ", n " << n;
    }
  }
}

// Whatever the record holds, every entry 0..n is written and nothing beyond
// (the table is exactly n + 1 entries, so the sanitizers see an overrun).
TEST(BuildColorTable, GarbageRecordsStayInsideTheTable) {
  Gradient allOnes;
  std::memset(&allOnes, 0xFF, sizeof allOnes);  // 65535 stops, NaN positions
  // The first segment is about 1.4e-45 wide. One divided by that overflows a float to infinity, so
  // a blend factor made that way would not be finite.
  Gradient denormal = makeGradient(Black, White, Linear,
                                   {{Red, std::numeric_limits<float>::denorm_min()}, {Blue, 1e-30f}});
  Gradient allAtOne = makeGradient(Black, White, Sinusoidal);
  Gradient allAtZero = makeGradient(Black, White, Linear);
  Gradient zigzag = makeGradient(Black, White, Linear);
  // With all stops at 1, every index before n falls in the first segment; with all at 0, every
  // index after 0 falls in the last one. The other segments have no width. In zigzag the even
  // stops climb from 0 to about 0.496 and the odd ones fall from about 0.998 to 0.502, so
  // neighbors in the record are far apart once sorted.
  for (int j = 0; j < 256; ++j) {
    allAtOne.stops[j] = GradientStop{Red, 1.0f};
    allAtZero.stops[j] = GradientStop{Blue, 0.0f};
    zigzag.stops[j] = GradientStop{static_cast<uint32_t>(j), (j % 2) ? 1.0f - j / 512.0f : j / 512.0f};
  }
  allAtOne.stopCount = allAtZero.stopCount = zigzag.stopCount = 256;

  const struct {
    const char* name;
    const Gradient& gradient;
  } cases[] = {
      {"all bytes 0xFF", allOnes}, {"tiny positions", denormal}, {"256 stops at 1", allAtOne},
      {"256 stops at 0", allAtZero}, {"zigzag positions", zigzag},
  };
  const int16_t sizes[] = {1, 2, 255, 499, 32767};
  for (const auto& c : cases) {
    for (int16_t n : sizes) {
      const std::vector<uint32_t> table = colorTable(c.gradient, n);
      ASSERT_EQ(table.size(), static_cast<size_t>(n) + 1);
      // Masked because the record of 0xFF bytes has byte 3 set in its end colors, and the table
      // drops it.
      EXPECT_EQ(table.front(), c.gradient.startColor & 0xFFFFFF) << c.name;
      EXPECT_EQ(table.back(), c.gradient.endColor & 0xFFFFFF) << c.name;
      for (size_t i = 0; i < table.size(); ++i) {
        ASSERT_EQ(table[i] >> 24, 0u) << c.name << ", n " << n << ", index " << i;
      }
    }
  }
}

// Counts below 1 can arrive from a stored iteration limit: n = 0 gives the
// start color alone, a negative n writes nothing.
TEST(BuildColorTable, CountsBelowOne) {
  const Gradient g = makeGradient(0x123456, 0xABCDEF, Linear, {{Red, 0.5f}});
  EXPECT_EQ(colorTable(g, 0), std::vector<uint32_t>{0x123456});

  const int16_t negatives[] = {-1, -2, -32768};
  for (int16_t n : negatives) {
    // colorTable is of no use for these counts: it would ask for n + 1 entries, which is none for
    // -1 and a negative size for -2. One marked entry shows that nothing was written.
    std::vector<uint32_t> table(1, Unwritten);
    buildColorTable(table.data(), n, g);
    EXPECT_EQ(table[0], Unwritten) << n;
  }
}

}  // namespace
