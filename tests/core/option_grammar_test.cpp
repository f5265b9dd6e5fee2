// The command-line grammar a program builds from its own option records:
// spellings (one dash or two, --name=value, second names), values that look
// like options, flags, readers of their own, repeated outputs in order, the
// one-line mistakes, and the usage text made from the records and the
// settings table.
#include "core/option_grammar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/option_values.h"

namespace {

// A program with what vorlith-render needs beside the settings: a size of its
// own form, a flag with a second name, outputs that may be given many times,
// and a refused name.
struct Parsed {
  // Empty until the option is given, which keeps a missing zoom apart from a zoom of 0, a valid
  // value.
  std::optional<uint32_t> iterations, zoom;
  uint32_t width = 0, height = 0;
  bool quiet = false;
  std::string gradient;
  std::vector<std::string> outputs;  // "png:FILE", in the order given
};

// The options write into p when a command line is parsed, so p must outlive the grammar and stay
// where it is. The order in which they are added is their order in the usage text.
CommandGrammar grammarOf(Parsed& p) {
  CommandGrammar g;
  g.head = "usage: tool [options]\n\n";
  g.tail = "end\n";
  // Help texts start after 19 characters, which is "  --iterations N" and three blanks.
  g.column = 19;
  g.options.push_back(settingOption(ItRow, p.iterations, {"it"}));
  g.options.push_back(settingOption(ZoomRow, p.zoom));
  g.options.push_back(valueOption({"size"}, "WxH", "frame size, 1..16384 each", [&p](const char* v, OptionFault& f) {
    const char* x = std::strchr(v, 'x');
    const std::string w = x != nullptr ? std::string(v, x) : "";
    // The test for a missing x has to come first, because x + 1 is no valid pointer without it.
    // For 0x10 the width text is "0", which is below 1, so it is refused as a size and never read
    // as a hex number.
    if (x == nullptr || !parseDecimal(w.c_str(), 1, 16384, p.width) || !parseDecimal(x + 1, 1, 16384, p.height)) {
      // Only fills the "(expected ...)" part; the rest of the message is built around it.
      f.expected = "WxH, 1..16384 each";
      return false;
    }
    return true;
  }));
  g.options.push_back(flagOption({"quiet", "q"}, p.quiet, "no progress bar"));
  g.options.push_back(textOption({"gradient"}, "G", "a gradient name or a file name", p.gradient, "a gradient"));
  for (const char* kind : {"png", "gif"}) {
    CommandOption out;
    out.names = {kind};
    out.valueName = "FILE";
    out.help = std::string("the frames as ") + kind;
    // kind is captured by value since the loop variable is gone when the reader runs; the literal
    // it points to lasts for the whole program.
    out.take = [&p, kind](const OptionUse& use, OptionFault& fault) {
      if (std::strcmp(use.value, "/") == 0) {
        // Setting line replaces the whole message, unlike expected. use.written is the option as
        // typed, with its dashes.
        fault.line = use.written + " cannot write a folder";
        return false;
      }
      p.outputs.push_back(std::string(kind) + ":" + use.value);
      return true;
    };
    g.options.push_back(out);
  }
  // A refused name gets its own explanation instead of "unknown option", with or without a value,
  // and is left out of the usage text.
  g.options.push_back(refusedOption({"root"}, "is an option of the X11 saver, vorlith"));
  return g;
}

bool parse(const std::vector<std::string>& args, Parsed& p, std::string& error) {
  // The first entry stands for the program name and is not parsed. The others point into args,
  // which outlives the call.
  std::vector<const char*> argv = {"tool"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return parseCommandLine(grammarOf(p), static_cast<int>(argv.size()), argv.data(), error);
}

TEST(OptionGrammarTest, SpellingsReachTheSameOption) {
  // In the last case the option is given twice under two names, and the later value wins.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--iterations", "64"},
                                             {"-iterations", "64"},
                                             {"--iterations=64"},
                                             {"-it=64"},
                                             {"--it", "64"},
                                             {"--it", "7", "--iterations", "64"}}) {
    Parsed p;
    std::string error;
    ASSERT_TRUE(parse(args, p, error)) << args[0] << ": " << error;
    EXPECT_EQ(p.iterations, 64u) << args[0];
  }
}

TEST(OptionGrammarTest, ValuesReadersFlagsAndRepeatedOutputs) {
  Parsed p;
  std::string error;
  // --gif takes --quiet as its file name, so the quiet flag is set by -q alone. In the same way
  // --gradient takes -zoom, and zoom stays empty.
  ASSERT_TRUE(parse({"--png", "a.png", "-q", "--size=640x360", "--gif", "--quiet", "--png=b.png", "--gradient",
                     "-zoom"},
                    p, error))
      << error;
  EXPECT_EQ(p.width, 640u);
  EXPECT_EQ(p.height, 360u);
  EXPECT_TRUE(p.quiet);
  // A value is the next argument whatever it looks like.
  EXPECT_EQ(p.outputs, (std::vector<std::string>{"png:a.png", "gif:--quiet", "png:b.png"}));
  EXPECT_EQ(p.gradient, "-zoom");
  EXPECT_FALSE(p.zoom.has_value());
}

TEST(OptionGrammarTest, MistakesAreOneLineNamingTheOptionAsWritten) {
  // An empty value, as in --gradient=, is a bad value, while an option at the very end of the line
  // needs one. At most two dashes belong to the spelling, so ---zoom is unknown, and dashes with
  // no name behind them are plain arguments. An unknown option is reported without its =value
  // part.
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--it", "4"}, "bad value for --it: '4' (expected 5..255)"},
      {{"-iterations=256"}, "bad value for -iterations: '256' (expected 5..255)"},
      {{"--zoom", ""}, "bad value for --zoom: '' (expected 0..255)"},
      {{"--size", "640"}, "bad value for --size: '640' (expected WxH, 1..16384 each)"},
      {{"--size", "0x10"}, "bad value for --size: '0x10' (expected WxH, 1..16384 each)"},
      {{"--gradient="}, "bad value for --gradient: '' (expected a gradient name or a file name)"},
      {{"--png", "/"}, "--png cannot write a folder"},
      {{"--zoom"}, "--zoom needs a value"},
      {{"-q=1"}, "-q takes no value"},
      {{"--root"}, "--root is an option of the X11 saver, vorlith"},
      {{"-root=1"}, "-root is an option of the X11 saver, vorlith"},
      {{"--Zoom", "3"}, "unknown option --Zoom"},
      {{"---zoom", "3"}, "unknown option ---zoom"},
      {{"--colour=red"}, "unknown option --colour"},
      {{"--"}, "unexpected argument '--'"},
      {{"-"}, "unexpected argument '-'"},
      {{"--zoom", "3", "extra"}, "unexpected argument 'extra'"},
  };
  for (const auto& c : cases) {
    Parsed p;
    std::string error;
    EXPECT_FALSE(parse(c.args, p, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(OptionGrammarTest, UsageComesFromTheRecordsAndTheSettingsTable) {
  Parsed p;
  CommandGrammar g = grammarOf(p);
  // p.quiet only serves as a target here, since nothing is parsed in this test. With its value
  // name the label is 30 characters long, past the help column, so the help moves to the next
  // line.
  CommandOption longName = flagOption({"write-gradient-record"}, p.quiet, "the same as a record");
  longName.valueName = "FILE";
  g.options.push_back(longName);
  // Lines hold at most 79 characters. The first one ends after "width" at 19 + 58 = 77, because "
  // of" would make it 80; the second fills all 79.
  g.options.push_back(flagOption({"wrapped"}, p.quiet,
                                 "a help text long enough to need a second line at the width of eighty columns, "
                                 "and a third one too, since it goes on for quite a while longer"));
  // A newline in the help breaks the line there, and the rest starts at the help column again.
  g.options.push_back(flagOption({"broken"}, p.quiet, "first\nsecond"));
  const std::string usage = usageText(g);
  const std::string expected =
      "usage: tool [options]\n"
      "\n"
      "  --iterations N   iteration limit, 5..255 (default 32)\n"
      "  --zoom Z         zoom, 0..255 (default 40)\n"
      "  --size WxH       frame size, 1..16384 each\n"
      "  --quiet          no progress bar\n"
      "  --gradient G     a gradient\n"
      "  --png FILE       the frames as png\n"
      "  --gif FILE       the frames as gif\n"
      "  --write-gradient-record FILE\n"
      "                   the same as a record\n"
      "  --wrapped        a help text long enough to need a second line at the width\n"
      "                   of eighty columns, and a third one too, since it goes on for\n"
      "                   quite a while longer\n"
      "  --broken         first\n"
      "                   second\n"
      "end\n";
  EXPECT_EQ(usage, expected);
  // Walks the text line by line. It relies on the newline that ends the tail: without one, find
  // would return npos, and npos + 1 is 0, the start of the text again.
  for (size_t at = 0, end; at < usage.size(); at = end + 1) {
    end = usage.find('\n', at);
    EXPECT_LT(end - at, 80u) << usage.substr(at, end - at);
  }
}

TEST(OptionGrammarTest, EverySettingWithAnOptionHasItsRangeAndDefault) {
  for (const SettingInfo& s : numericSettings) {
    // Table rows without an option name have nothing to parse and are skipped.
    if (s.optionName == nullptr) continue;
    // The row number is the distance from the start of the table, so s must be a reference to the
    // table's own element and not a copy.
    const auto row = static_cast<SettingRow>(&s - numericSettings);
    // Declared before the option, which writes into it on each parse below.
    std::optional<uint32_t> value;
    const CommandOption option = settingOption(row, value);
    EXPECT_EQ(option.names.front(), s.optionName);
    const std::string range = std::to_string(s.low) + ".." + std::to_string(s.high);
    // Position 0 means that the help text begins with the setting's name.
    EXPECT_EQ(option.help.find(s.name), 0u) << option.help;
    EXPECT_NE(option.help.find(range), std::string::npos) << option.help;
    EXPECT_NE(option.help.find("(default " + std::to_string(s.defaultValue) + ")"), std::string::npos) << option.help;
    // The ends of the range are taken, one past them refused.
    const std::string name = std::string("--") + s.optionName;
    CommandGrammar g;
    g.options.push_back(option);
    std::string error;
    for (uint32_t v : {s.low, s.high}) {
      const std::string text = std::to_string(v);
      const char* argv[] = {"tool", name.c_str(), text.c_str()};
      ASSERT_TRUE(parseCommandLine(g, 3, argv, error)) << error;
      EXPECT_EQ(value, v);
    }
    // Only the upper side is tried: a low of 0, as zoom has, has no unsigned number below it. The
    // sum needs a high below the largest uint32_t, or it would wrap to 0.
    const std::string past = std::to_string(s.high + 1);
    const char* argv[] = {"tool", name.c_str(), past.c_str()};
    EXPECT_FALSE(parseCommandLine(g, 3, argv, error));
  }
}

}  // namespace
