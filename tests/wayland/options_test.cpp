// vorlith-wayland's command line: the Wayland options beside the X11 saver's,
// what each gives, and one clear line for each mistake.
#include <gtest/gtest.h>

#include <vector>

#include "wayland/wayland_options.h"

namespace {

bool parse(std::vector<const char*> args, WaylandOptions& o, std::string& error) {
  args.insert(args.begin(), "vorlith-wayland");
  return parseWaylandOptions(static_cast<int>(args.size()), args.data(), o, error);
}

struct Accepted {
  std::vector<const char*> args;
  RunMode mode;
  uint32_t delayUs;
  std::string output;
};

TEST(WaylandOptionsTest, ModesAndRates) {
  const Accepted cases[] = {
      {{}, RunMode::Window, 16666, ""},
      {{"--saver"}, RunMode::Saver, 16666, ""},
      {{"--background"}, RunMode::Background, 100000, ""},
      {{"--background", "--fps", "25"}, RunMode::Background, 40000, ""},
      {{"-saver", "-fps=30"}, RunMode::Saver, 33333, ""},
      {{"--saver", "--saver"}, RunMode::Saver, 16666, ""},
      {{"--saver", "--delay", "5000"}, RunMode::Saver, 5000, ""},
      {{"--background", "--output", "HDMI-A-1"}, RunMode::Background, 100000, "HDMI-A-1"},
      {{"--output=DP-2", "--saver", "--fps", "1000"}, RunMode::Saver, 1000, "DP-2"},
  };
  for (const Accepted& c : cases) {
    WaylandOptions o;
    std::string error;
    ASSERT_TRUE(parse(c.args, o, error)) << error;
    EXPECT_EQ(o.mode, c.mode) << c.args.size();
    EXPECT_EQ(frameDelayUs(o), c.delayUs) << error;
    EXPECT_EQ(o.outputName, c.output);
    EXPECT_FALSE(o.c.has_value());
  }
}

TEST(WaylandOptionsTest, FixedCIsRoundedToFloat) {
  WaylandOptions o;
  std::string error;
  ASSERT_TRUE(parse({"--c", "0.1,-0.7"}, o, error)) << error;
  ASSERT_TRUE(o.c.has_value());
  EXPECT_EQ(o.c->re, 0.1f);
  EXPECT_EQ(o.c->im, -0.7f);
}

TEST(WaylandOptionsTest, SharedOptionsReachTheSharedParser) {
  WaylandOptions o;
  std::string error;
  ASSERT_TRUE(parse({"--model", "5", "--saver", "--iterations=64", "-zoom", "7", "--threads", "2"}, o, error))
      << error;
  EXPECT_EQ(o.shared.model, 5u);
  EXPECT_EQ(o.shared.iterations, 64u);
  EXPECT_EQ(o.shared.zoom, 7u);
  EXPECT_EQ(o.shared.threads, 2u);
  EXPECT_EQ(o.mode, RunMode::Saver);
  // A shared option's value is its own, even one that looks like an option.
  WaylandOptions g;
  ASSERT_TRUE(parse({"--gradient", "--saver"}, g, error)) << error;
  EXPECT_EQ(g.shared.gradientFile, "--saver");
  EXPECT_EQ(g.mode, RunMode::Window);
  WaylandOptions h;
  ASSERT_TRUE(parse({"-h"}, h, error)) << error;
  EXPECT_TRUE(h.help);
  WaylandOptions f;
  ASSERT_TRUE(parse({"--fullscreen", "--saver"}, f, error)) << error;
  EXPECT_TRUE(f.fullscreen);
  EXPECT_FALSE(o.fullscreen);
}

TEST(WaylandOptionsTest, MistakesGiveOneLine) {
  const struct {
    std::vector<const char*> args;
    std::string error;
  } cases[] = {
      {{"--saver", "--background"}, "--saver and --background exclude each other"},
      {{"--fps", "0"}, "bad value for --fps: '0' (expected 1..1000)"},
      {{"--fps=1001"}, "bad value for --fps: '1001' (expected 1..1000)"},
      {{"--fps"}, "--fps needs a value"},
      {{"--fps", "30", "--delay", "100"}, "--fps and --delay both set the frame rate; give one of them"},
      {{"--c", "1"}, "bad value for --c: '1' (expected RE,IM, two finite decimals)"},
      {{"--c", "nan,0"}, "bad value for --c: 'nan,0' (expected RE,IM, two finite decimals)"},
      {{"--c", "1e39,0"}, "bad value for --c: '1e39,0' (expected RE,IM, two finite decimals)"},
      {{"--output", "DP-1"}, "--output needs --saver or --background"},
      {{"--saver", "--output="}, "bad value for --output: '' (expected an output name such as HDMI-A-1)"},
      {{"--background", "--fullscreen"}, "--fullscreen needs --saver"},
      {{"--fullscreen"}, "--fullscreen needs --saver"},
      {{"--root"}, "--root is an option of the X11 saver, vorlith"},
      {{"-window-id", "0x1"}, "-window-id is an option of the X11 saver, vorlith"},
      {{"--saver=1"}, "--saver takes no value"},
      {{"--zoom", "256"}, "bad value for --zoom: '256' (expected 0..255)"},
      {{"--colour", "red"}, "unknown option --colour"},
      {{"saver"}, "unexpected argument 'saver'"},
  };
  for (const auto& c : cases) {
    WaylandOptions o;
    std::string error;
    EXPECT_FALSE(parse(c.args, o, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// The settings window opens on the settings the options resolve to; it
// excludes the other modes and their options.
TEST(WaylandOptionsTest, ConfigureIsAModeOfItsOwn) {
  WaylandOptions o;
  std::string error;
  ASSERT_TRUE(parse({"--configure", "--model", "2"}, o, error)) << error;
  EXPECT_EQ(o.mode, RunMode::Configure);
  EXPECT_EQ(o.shared.model, 2u);
  const struct {
    std::vector<const char*> args;
    std::string error;
  } cases[] = {
      {{"--configure", "--saver"}, "--saver and --configure exclude each other"},
      {{"--background", "--configure"}, "--background and --configure exclude each other"},
      {{"--configure", "--output", "DP-1"}, "--output needs --saver or --background"},
      {{"--configure", "--fullscreen"}, "--fullscreen needs --saver"},
      {{"--configure=yes"}, "--configure takes no value"},
  };
  for (const auto& c : cases) {
    WaylandOptions bad;
    EXPECT_FALSE(parse(c.args, bad, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
  EXPECT_NE(std::string(waylandUsage).find("--configure"), std::string::npos);
}

TEST(WaylandOptionsTest, UsageNamesEveryWaylandOption) {
  for (const char* name : {"--saver", "--background", "--output NAME", "--fullscreen", "--fps N", "--c RE,IM",
                           "--delay USEC", "--gradient G", "--threads N"}) {
    EXPECT_NE(std::string(waylandUsage).find(name), std::string::npos) << name;
  }
}

}  // namespace
