// x11/vorlith.xml, XScreenSaver's entry for the hack: every argument it can
// produce is accepted by vorlith's parser at its low, high and default
// values and lands where it should; its defaults are the program's; its
// gradients are the built-in ones.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "core/settings_table.h"
#include "gradient/gradient_presets.h"
#include "tests/x11/hack_config_reader.h"
#include "linux/options.h"

namespace {

HackConfig config() {
  std::ifstream in(VORLITH_HACK_CONFIG);
  std::ostringstream text;
  text << in.rdbuf();
  HackConfig c;
  std::string error;
  EXPECT_TRUE(readHackConfig(text.str(), c, error)) << error;
  return c;
}

bool parse(const std::vector<std::string>& args, HackOptions& o, std::string& error) {
  std::vector<const char*> argv = {"vorlith"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return parseHackOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

std::vector<std::string> withCommand(const HackConfig& c, const std::vector<std::string>& more) {
  std::vector<std::string> args = c.command;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The select whose options' ids start with `prefix` ("model", "gradient-").
const std::vector<ConfigOption>* selectOf(const HackConfig& c, const std::string& prefix) {
  for (const std::vector<ConfigOption>& select : c.selects) {
    if (!select.empty() && select.front().id.rfind(prefix, 0) == 0) return &select;
  }
  return nullptr;
}

// The option name of an argument: "--zoom" -> "zoom".
std::string optionName(const std::string& arg) { return arg.substr(arg.find_first_not_of('-')); }

TEST(ConfigXmlTest, NamesTheHackAndRunsItOnTheRoot) {
  const HackConfig c = config();
  EXPECT_EQ(c.name, "vorlith");
  EXPECT_EQ(c.label, "Vorlith");
  EXPECT_EQ(c.command, std::vector<std::string>{"--root"});
  EXPECT_TRUE(c.hasDescription);
  HackOptions o;
  std::string error;
  ASSERT_TRUE(parse(c.command, o, error)) << error;
  EXPECT_TRUE(o.root);
}

TEST(ConfigXmlTest, EveryNumberIsAcceptedAtItsEndsAndDefault) {
  const HackConfig c = config();
  std::set<std::string> seen;
  for (const ConfigNumber& n : c.numbers) {
    const std::vector<std::string> words = numberArguments(n, n.low);
    ASSERT_EQ(words.size(), 2u) << n.arg;
    const NumericOption* option = findNumericOption(optionName(words[0]));
    ASSERT_NE(option, nullptr) << n.arg << " is no numeric option of vorlith";
    EXPECT_TRUE(seen.insert(option->name).second) << option->name << " twice";
    EXPECT_TRUE(n.type == "slider" || n.type == "spinbutton") << n.id;
    EXPECT_LT(n.low, n.high) << n.id;
    EXPECT_EQ(n.defaultValue, static_cast<long>(option->defaultValue)) << n.id << ": not the program's default";
    // A setting's page entry stays within the settings table's range, with its default.
    if (const SettingInfo* setting = findSettingOption(option->name)) {
      EXPECT_GE(n.low, static_cast<long>(setting->low)) << n.id;
      EXPECT_LE(n.high, static_cast<long>(setting->high)) << n.id;
      EXPECT_EQ(n.defaultValue, static_cast<long>(setting->defaultValue)) << n.id;
    }
    for (long value : {n.low, n.high, n.defaultValue}) {
      HackOptions o;
      std::string error;
      ASSERT_TRUE(parse(withCommand(c, numberArguments(n, value)), o, error)) << n.arg << " " << value << ": " << error;
      ASSERT_TRUE((o.*option->value).has_value()) << n.arg;
      EXPECT_EQ(static_cast<long>(*(o.*option->value)), value) << n.arg;
    }
  }
  // Every setting with an option (the model is a select) and the frame pacing are there.
  for (const SettingInfo& setting : numericSettings) {
    if (setting.optionName == nullptr || std::string(setting.optionName) == "model") continue;
    EXPECT_EQ(seen.count(setting.optionName), 1u) << setting.optionName;
  }
  for (const char* name : {"delay", "threads"}) EXPECT_EQ(seen.count(name), 1u) << name;
}

TEST(ConfigXmlTest, ModelSelectOffersEveryModelOnce) {
  const HackConfig c = config();
  ASSERT_EQ(c.selects.size(), 2u) << "the model and the gradient";
  ASSERT_NE(selectOf(c, "model"), nullptr);
  std::set<uint32_t> models;
  int withoutArgs = 0;
  for (const ConfigOption& option : *selectOf(c, "model")) {
    HackOptions o;
    std::string error;
    ASSERT_TRUE(parse(withCommand(c, splitArguments(option.argSet)), o, error)) << option.id << ": " << error;
    if (option.argSet.empty()) {
      ++withoutArgs;
      EXPECT_FALSE(o.model.has_value());
      models.insert(findNumericOption("model")->defaultValue);
    } else {
      ASSERT_TRUE(o.model.has_value()) << option.id;
      EXPECT_TRUE(models.insert(*o.model).second) << "model " << *o.model << " twice";
      EXPECT_EQ(option.id, "model" + std::to_string(*o.model));
    }
  }
  EXPECT_EQ(withoutArgs, 1) << "the default model is the one option without arg-set";
  EXPECT_EQ(models, (std::set<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// Each option names a built-in gradient, each once, and every one is offered;
// the option without arguments keeps the settings file's gradient.
TEST(ConfigXmlTest, GradientSelectOffersEveryPresetOnce) {
  const HackConfig c = config();
  const std::vector<ConfigOption>* select = selectOf(c, "gradient-");
  ASSERT_NE(select, nullptr);
  std::set<std::string> offered;
  int withoutArgs = 0;
  for (const ConfigOption& option : *select) {
    HackOptions o;
    std::string error;
    ASSERT_TRUE(parse(withCommand(c, splitArguments(option.argSet)), o, error)) << option.id << ": " << error;
    if (option.argSet.empty()) {
      ++withoutArgs;
      EXPECT_EQ(o.gradientFile, "");
      continue;
    }
    EXPECT_NE(presetNamedBy(o.gradientFile), nullptr) << option.id << ": " << o.gradientFile << " is no preset";
    EXPECT_EQ(option.id, "gradient-" + o.gradientFile);
    EXPECT_TRUE(offered.insert(o.gradientFile).second) << o.gradientFile << " twice";
  }
  EXPECT_EQ(withoutArgs, 1) << "the settings' gradient is the one option without arg-set";
  std::set<std::string> presets;
  for (size_t i = 0; i < gradientPresetCount; ++i) presets.insert(gradientPresets[i].name);
  EXPECT_EQ(offered, presets);
}

TEST(ConfigXmlTest, FrameRateSwitch) {
  const HackConfig c = config();
  ASSERT_EQ(c.booleans.size(), 1u);
  EXPECT_EQ(c.booleans[0].id, "showfps");
  EXPECT_EQ(c.booleans[0].argSet, "--fps");
  HackOptions o;
  std::string error;
  ASSERT_TRUE(parse(withCommand(c, splitArguments(c.booleans[0].argSet)), o, error)) << error;
  EXPECT_TRUE(o.fps);
}

// Everything at once, as XScreenSaver may write a command line.
TEST(ConfigXmlTest, AllArgumentsTogether) {
  const HackConfig c = config();
  for (bool high : {false, true}) {
    std::vector<std::string> args = c.command;
    for (const ConfigNumber& n : c.numbers) {
      for (const std::string& w : numberArguments(n, high ? n.high : n.low)) args.push_back(w);
    }
    for (const std::vector<ConfigOption>& select : c.selects) {
      for (const std::string& w : splitArguments(select.back().argSet)) args.push_back(w);
    }
    args.push_back(c.booleans[0].argSet);
    HackOptions o;
    std::string error;
    EXPECT_TRUE(parse(args, o, error)) << error;
  }
}

}  // namespace
