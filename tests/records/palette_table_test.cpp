#include "core/palette_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

Gradient blueToYellowWithRedStop() {
  Gradient g = defaultGradient();
  g.startColor = 0x0000FF;
  g.endColor = 0xFFFF00;
  g.stopCount = 1;
  g.stops[0] = GradientStop{0xFF0000, 0.5f};
  return g;
}

struct PaletteCase {
  const char* name;
  uint32_t it;
  Gradient gradient;
  int fromGradient;  // entries 0..fromGradient-1 come from a table for n = fromGradient-1
};

class PaletteTable : public testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteTable, TakesEntriesUpToItFromTheGradientAndLeavesTheRestBlack) {
  const PaletteCase& c = GetParam();
  std::vector<uint32_t> expected(PaletteSize + 1, 0);
  buildColorTable(expected.data(), static_cast<int16_t>(c.fromGradient - 1), c.gradient);

  // One guard entry past the table must stay untouched.
  std::vector<uint32_t> table(PaletteSize + 1, 0xDEADBEEF);
  buildPaletteTable(table.data(), c.it, c.gradient);

  for (int k = 0; k < PaletteSize; ++k) {
    const uint32_t want = k < c.fromGradient ? expected[k] : 0u;
    ASSERT_EQ(table[k], want) << "entry " << k;
  }
  EXPECT_EQ(table[PaletteSize], 0xDEADBEEF);
  EXPECT_EQ(table[0], c.gradient.startColor);
  if (c.fromGradient > 1) {
    EXPECT_EQ(table[c.fromGradient - 1], c.gradient.endColor);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, PaletteTable,
    testing::Values(PaletteCase{"DefaultIt", 32, defaultGradient(), 33},
                    PaletteCase{"LowestDialogIt", 5, blueToYellowWithRedStop(), 6},
                    PaletteCase{"AllEntries", 255, defaultGradient(), 256},
                    PaletteCase{"StopsAllEntries", 255, blueToYellowWithRedStop(), 256},
                    PaletteCase{"ZeroIt", 0, blueToYellowWithRedStop(), 1},
                    PaletteCase{"ItAboveTheTable", 1000, blueToYellowWithRedStop(), 256}),
    [](const testing::TestParamInfo<PaletteCase>& info) { return std::string(info.param.name); });

TEST(PaletteTable, DefaultGradientAtDefaultItIsAGrayRampThenBlack) {
  uint32_t table[PaletteSize];
  buildPaletteTable(table, 32, defaultGradient());
  EXPECT_EQ(table[0], 0x000000u);
  EXPECT_EQ(table[16], 0x808080u);
  EXPECT_EQ(table[32], 0xFFFFFFu);
  EXPECT_EQ(table[33], 0x000000u);
  EXPECT_EQ(table[255], 0x000000u);
}

}  // namespace
