// The web page's address fragment: what each name sets, what is refused (and
// that a refused fragment changes nothing), and that the fragment written for
// a state reads back to the same state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gradient/gradient_file.h"
#include "web/page_state.h"

namespace {

std::string recordOf(const Gradient& g) {
  std::string bytes(sizeof(Gradient), '\0');
  writeGradientRecord(g, reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

void expectSameState(const PageState& a, const PageState& b) {
  EXPECT_EQ(a.settings.model, b.settings.model);
  EXPECT_EQ(a.settings.it, b.settings.it);
  EXPECT_EQ(a.settings.zoom, b.settings.zoom);
  EXPECT_EQ(a.settings.s_re, b.settings.s_re);
  EXPECT_EQ(a.settings.s_im, b.settings.s_im);
  EXPECT_EQ(a.settings.a_re, b.settings.a_re);
  EXPECT_EQ(a.settings.a_im, b.settings.a_im);
  EXPECT_EQ(recordOf(a.settings.cols1), recordOf(b.settings.cols1));
  EXPECT_EQ(a.fixedC, b.fixedC);
  if (a.fixedC && b.fixedC) {
    EXPECT_EQ(std::memcmp(&a.c, &b.c, sizeof a.c), 0) << a.c.re << "," << a.c.im << " against " << b.c.re << "," << b.c.im;
  }
  EXPECT_EQ(a.seed, b.seed);
  EXPECT_EQ(a.hasView, b.hasView);
  if (a.hasView && b.hasView) {
    EXPECT_EQ(std::memcmp(&a.view, &b.view, sizeof a.view), 0);
  }
  EXPECT_EQ(a.threads, b.threads);
}

TEST(PageFragment, EachNameSetsItsField) {
  PageState s;
  std::string error;
  ASSERT_TRUE(readPageFragment("#model=6&iterations=255&zoom=0&re-speed=999&im-speed=0&re-amplitude=100&im-amplitude=1"
                               "&c=0.1,-0.15&seed=4294967295&view=-1,2.5,-0.5,1e-3&gradient=ember&threads=64",
                               s, error))
      << error;
  EXPECT_EQ(s.settings.model, 6u);
  EXPECT_EQ(s.settings.it, 255u);
  EXPECT_EQ(s.settings.zoom, 0u);
  EXPECT_EQ(s.settings.s_re, 999u);
  EXPECT_EQ(s.settings.s_im, 0u);
  EXPECT_EQ(s.settings.a_re, 100u);
  EXPECT_EQ(s.settings.a_im, 1u);
  EXPECT_TRUE(s.fixedC);
  EXPECT_EQ(s.c.re, 0.1f);
  EXPECT_EQ(s.c.im, -0.15f);
  EXPECT_EQ(s.seed, 4294967295u);
  EXPECT_TRUE(s.hasView);
  EXPECT_EQ(s.view.xMin, -1.0);
  EXPECT_EQ(s.view.yMax, 1e-3);
  EXPECT_STREQ(presetNameOf(s.settings.cols1), "ember");
  EXPECT_EQ(s.threads, 64u);
  // Read over a state: only the names given change; path and zoom undo c and view.
  ASSERT_TRUE(readPageFragment("zoom=12&c=path&view=zoom", s, error)) << error;
  EXPECT_EQ(s.settings.zoom, 12u);
  EXPECT_EQ(s.settings.model, 6u);
  EXPECT_FALSE(s.fixedC);
  EXPECT_FALSE(s.hasView);
}

struct Refused {
  const char* fragment;
  const char* says;
};

class PageFragmentRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(PageFragmentRefuses, WithOneLineAndNothingChanged) {
  PageState s;
  std::string error;
  ASSERT_TRUE(readPageFragment("model=2&c=0.5,0.5&gradient=ice", s, error));
  const PageState before = s;
  EXPECT_FALSE(readPageFragment(GetParam().fragment, s, error)) << GetParam().fragment;
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  expectSameState(s, before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageFragmentRefuses,
    ::testing::Values(Refused{"model=8", "bad model '8' (expected 0..7)"},
                      Refused{"zoom=1&iterations=4", "bad iterations '4' (expected 5..255)"},
                      Refused{"iterations=256", "5..255"}, Refused{"re-speed=1000", "0..999"},
                      Refused{"im-amplitude=101", "0..100"}, Refused{"model=-1", "0..7"},
                      Refused{"model=3&model=4", "model is given twice"}, Refused{"it=40", "unknown name 'it'"},
                      Refused{"zoom", "zoom needs a value"}, Refused{"c=0.1", "bad c"},
                      Refused{"c=0.1,nan", "bad c"}, Refused{"c=1e39,0", "bad c"},
                      Refused{"seed=4294967296", "bad seed"}, Refused{"threads=65", "0..64"},
                      Refused{"view=0,1,0", "bad view"}, Refused{"view=1,0,0,1", "bad view"},
                      Refused{"view=0,1,0,inf", "bad view"}, Refused{"gradient=embers", "no built-in gradient is named 'embers'"},
                      Refused{"gradient=start%20%23000000", "bad gradient: "}, Refused{"model=%4", "bad percent escape"},
                      Refused{"zoom=5&model=9", "bad model"}));

TEST(PageFragment, WrittenStatesReadBack) {
  PageState a;
  std::string error, fragment;
  ASSERT_TRUE(readPageFragment("model=7&iterations=99&c=0.30000001,-1e-7&seed=31&view=-0.1,0.30000000000000004,-2,2", a,
                               error));
  // A gradient no preset is: written as its text.
  ASSERT_TRUE(readPageFragment("gradient=start%20%23102030%0Aend%20%23ffffff%0A0.333333343%20%23ff0000%0A", a, error))
      << error;
  PageState samples[3];
  samples[0] = a;
  samples[1].threads = 3;
  samples[2].fixedC = true;
  samples[2].c = JuliaParameter{-0.0f, 3.4e38f};
  for (const PageState& s : samples) {
    ASSERT_TRUE(writePageFragment(s, fragment, error)) << error;
    PageState back;
    back.settings.model = 1;  // every field is written, so nothing of this one stays
    back.hasView = true;
    ASSERT_TRUE(readPageFragment(fragment, back, error)) << fragment << ": " << error;
    expectSameState(back, s);
    std::string again;
    ASSERT_TRUE(writePageFragment(back, again, error));
    EXPECT_EQ(again, fragment);
  }
  ASSERT_TRUE(writePageFragment(PageState{}, fragment, error));
  EXPECT_EQ(fragment,
            "model=3&iterations=32&zoom=40&re-speed=50&im-speed=70&re-amplitude=20&im-amplitude=20&c=path&seed=0"
            "&view=zoom&gradient=mono&threads=0");
}

}  // namespace
