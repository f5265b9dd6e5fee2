// vorlith's command line: every option with one dash or two and with
// --name=value, its range, malformed and unknown input, and the defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/saver_settings.h"
#include "linux/options.h"

namespace {

bool parse(const std::vector<std::string>& args, HackOptions& o, std::string& error) {
  std::vector<const char*> argv = {"vorlith"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return parseHackOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

struct ValidCase {
  std::vector<std::string> args;
  std::optional<uint32_t> HackOptions::*field;  // null: checked by `check`
  uint32_t value;
};

TEST(OptionsTest, ValidValuesReachTheirFields) {
  const ValidCase cases[] = {
      {{"--model", "0"}, &HackOptions::model, 0},
      {{"-model", "7"}, &HackOptions::model, 7},
      {{"--model=5"}, &HackOptions::model, 5},
      {{"-model=2"}, &HackOptions::model, 2},
      {{"--iterations", "5"}, &HackOptions::iterations, 5},
      {{"-iterations", "255"}, &HackOptions::iterations, 255},
      {{"--zoom", "0"}, &HackOptions::zoom, 0},
      {{"--zoom", "255"}, &HackOptions::zoom, 255},
      {{"--re-speed", "0"}, &HackOptions::reSpeed, 0},
      {{"-re-speed", "999"}, &HackOptions::reSpeed, 999},
      {{"--im-speed", "999"}, &HackOptions::imSpeed, 999},
      {{"--re-amplitude", "100"}, &HackOptions::reAmplitude, 100},
      {{"-im-amplitude", "0"}, &HackOptions::imAmplitude, 0},
      {{"--delay", "0"}, &HackOptions::delayUs, 0},
      {{"-delay", "1000000"}, &HackOptions::delayUs, 1000000},
      {{"--threads", "0"}, &HackOptions::threads, 0},
      {{"--threads", "1024"}, &HackOptions::threads, 1024},
      {{"--window-id", "4194305"}, &HackOptions::windowId, 4194305},
      {{"-window-id", "0x400001"}, &HackOptions::windowId, 0x400001},
      {{"--window-id=0X1F"}, &HackOptions::windowId, 0x1F},
      {{"--zoom", "007"}, &HackOptions::zoom, 7},
      {{"--zoom", "10", "--zoom", "20"}, &HackOptions::zoom, 20},  // the last one counts
  };
  for (const ValidCase& c : cases) {
    HackOptions o;
    std::string error;
    ASSERT_TRUE(parse(c.args, o, error)) << c.args[0] << ": " << error;
    ASSERT_TRUE((o.*c.field).has_value()) << c.args[0];
    EXPECT_EQ(*(o.*c.field), c.value) << c.args[0];
  }
}

TEST(OptionsTest, FlagsAndFiles) {
  HackOptions o;
  std::string error;
  ASSERT_TRUE(parse({"-root", "--fps", "--gradient", "ember.gradient"}, o, error)) << error;
  EXPECT_TRUE(o.root);
  EXPECT_TRUE(o.fps);
  EXPECT_FALSE(o.help);
  EXPECT_EQ(o.gradientFile, "ember.gradient");
  EXPECT_FALSE(o.model.has_value());
  EXPECT_FALSE(o.windowId.has_value());

  HackOptions named;
  ASSERT_TRUE(parse({"-gradient", "ember"}, named, error)) << error;
  EXPECT_EQ(named.gradientFile, "ember");

  HackOptions help;
  ASSERT_TRUE(parse({"-help"}, help, error));
  EXPECT_TRUE(help.help);
  HackOptions none;
  ASSERT_TRUE(parse({}, none, error));
  EXPECT_FALSE(none.root || none.fps || none.help || none.iterations || none.delayUs || none.threads);
}

struct BadCase {
  std::vector<std::string> args;
  std::string error;
};

TEST(OptionsTest, BadInputIsNamed) {
  const BadCase cases[] = {
      // out of range
      {{"--model", "8"}, "bad value for --model: '8' (expected 0..7)"},
      {{"--iterations", "4"}, "bad value for --iterations: '4' (expected 5..255)"},
      {{"-iterations", "256"}, "bad value for -iterations: '256' (expected 5..255)"},
      {{"--zoom", "256"}, "bad value for --zoom: '256' (expected 0..255)"},
      {{"--re-speed", "1000"}, "bad value for --re-speed: '1000' (expected 0..999)"},
      {{"--im-speed", "1000"}, "bad value for --im-speed: '1000' (expected 0..999)"},
      {{"--re-amplitude", "101"}, "bad value for --re-amplitude: '101' (expected 0..100)"},
      {{"--im-amplitude=101"}, "bad value for --im-amplitude: '101' (expected 0..100)"},
      {{"--delay", "1000001"}, "bad value for --delay: '1000001' (expected 0..1000000)"},
      {{"--threads", "1025"}, "bad value for --threads: '1025' (expected 0..1024)"},
      {{"--zoom", "99999999999999999999"}, "bad value for --zoom: '99999999999999999999' (expected 0..255)"},
      // malformed
      {{"--zoom", "-1"}, "bad value for --zoom: '-1' (expected 0..255)"},
      {{"--zoom", "+5"}, "bad value for --zoom: '+5' (expected 0..255)"},
      {{"--zoom", "4x"}, "bad value for --zoom: '4x' (expected 0..255)"},
      {{"--zoom", ""}, "bad value for --zoom: '' (expected 0..255)"},
      {{"--zoom", " 4"}, "bad value for --zoom: ' 4' (expected 0..255)"},
      {{"--delay", "1e4"}, "bad value for --delay: '1e4' (expected 0..1000000)"},
      {{"--window-id", "window"}, "bad value for --window-id: 'window' (expected a window id, decimal or 0x-hex)"},
      {{"-window-id", "0"}, "bad value for -window-id: '0' (expected a window id, decimal or 0x-hex)"},
      {{"--gradient", ""}, "bad value for --gradient: '' (expected a gradient name or a file name)"},
      {{"--model"}, "--model needs a value"},
      {{"-window-id"}, "-window-id needs a value"},
      {{"--root=1"}, "--root takes no value"},
      {{"-fps=yes"}, "-fps takes no value"},
      // unknown
      {{"--colour", "red"}, "unknown option --colour"},
      {{"-speed", "3"}, "unknown option -speed"},
      {{"--Model", "3"}, "unknown option --Model"},
      {{"---model", "3"}, "unknown option ---model"},
      {{"--"}, "unexpected argument '--'"},
      {{"-"}, "unexpected argument '-'"},
      {{"model"}, "unexpected argument 'model'"},
      {{"--model", "3", "extra"}, "unexpected argument 'extra'"},
  };
  for (const BadCase& c : cases) {
    HackOptions o;
    std::string error;
    EXPECT_FALSE(parse(c.args, o, error)) << c.args[0];
    EXPECT_EQ(error, c.error);
  }
}

TEST(OptionsTest, DefaultsAreTheSaversDefaults) {
  const SaverSettings s;
  const struct {
    const char* name;
    uint32_t expected;
  } defaults[] = {{"model", s.model},       {"iterations", s.it},      {"zoom", s.zoom},
                  {"re-speed", s.s_re},     {"im-speed", s.s_im},      {"re-amplitude", s.a_re},
                  {"im-amplitude", s.a_im}, {"delay", DefaultDelayUs}, {"threads", 0}};
  for (const auto& d : defaults) {
    const NumericOption* option = findNumericOption(d.name);
    ASSERT_NE(option, nullptr) << d.name;
    EXPECT_EQ(option->defaultValue, d.expected) << d.name;
    EXPECT_GE(option->defaultValue, option->low) << d.name;
    EXPECT_LE(option->defaultValue, option->high) << d.name;
  }
  EXPECT_EQ(DefaultDelayUs, 16666u);
}

TEST(OptionsTest, UsageNamesEveryOptionWithItsRange) {
  const std::string usage = hackUsage;
  for (const NumericOption& option : numericOptions) {
    const std::string range = std::to_string(option.low) + ".." + std::to_string(option.high);
    const size_t at = usage.find(std::string("--") + option.name + " ");
    ASSERT_NE(at, std::string::npos) << option.name;
    EXPECT_NE(usage.find(range, at), std::string::npos) << option.name << " " << range;
  }
  for (const char* flag : {"--root", "--window-id", "--gradient", "--fps", "--help"}) {
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
  }
}

// The most threads: the option, else every core; the run draws with as few
// of them as hold the frame rate.
TEST(OptionsTest, ThreadsAtMostDefaultToEveryCore) {
  const struct {
    std::optional<uint32_t> option;
    uint32_t cores, expected;
  } cases[] = {
      {std::nullopt, 0, 1}, {std::nullopt, 1, 1}, {std::nullopt, 2, 2}, {std::nullopt, 15, 15},
      {std::nullopt, 64, 64}, {0u, 8, 8},       {3u, 8, 3},         {12u, 2, 12}, {1u, 15, 1},
  };
  for (const auto& c : cases) {
    HackOptions o;
    o.threads = c.option;
    EXPECT_EQ(renderThreads(o, c.cores), c.expected) << c.cores << " cores";
  }
}

}  // namespace
