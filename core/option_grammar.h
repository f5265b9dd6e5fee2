#pragma once
// The command-line grammar of the Linux programs and tools: options with one
// dash or two (-root, --root), a value after the name or after '='
// (--model 5, --model=5), a second spelling per option (--fps beside
// --show-frame-rate, --it beside --iterations), flags, values read by the
// option's own reader (WxH, RE,IM, a file name), options given many times
// (each use seen in order) or once (the last one counts). The usage text is
// made from the same records: the settings' options from the settings table
// (name, range, default), a program's own with their help. Platform-free.
//
// Mistakes are one line, naming the option as written:
//   unknown option --colour            unexpected argument 'extra'
//   --model needs a value              --root takes no value
//   bad value for --zoom: '256' (expected 0..255)
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/settings_table.h"

// What a reader says of a value it refuses: what it expected (a "bad value
// for ..." line is made of it), or a whole line of its own.
struct OptionFault {
  std::string expected;
  std::string line;
};

// One use of an option: its name as written (dashes included, no '=') and its
// value (null for a flag).
struct OptionUse {
  const std::string& written;
  const char* value;
};

struct CommandOption {
  std::vector<std::string> names;  // without dashes; the first is the one usage shows
  std::string valueName;           // "N", "WxH", "FILE"; empty: a flag
  std::string help;                // usage text after the names, wrapped to the width
  // Takes one use; false with the fault. Null: refused with `refusal`.
  std::function<bool(const OptionUse& use, OptionFault& fault)> take;
  // A name this program knows only to refuse it: "is an option of the X11
  // saver, vorlith" (the line is the name as written, a space, this).
  std::string refusal;
  bool hidden = false;  // left out of the usage text (refusals, old spellings)
};

struct CommandGrammar {
  std::vector<CommandOption> options;
  std::string head;  // the usage text before the options ("usage: ...\n...\n\n")
  std::string tail;  // after them
  uint32_t column = 21;  // where help starts; a longer name puts it on the next line
  uint32_t width = 80;   // help lines end before this column
};

// Reads argv[1..argc-1]; false with one line in `error` at the first mistake.
bool parseCommandLine(const CommandGrammar& grammar, int argc, const char* const* argv, std::string& error);

// The head, one entry per shown option ("  --name VALUE" then its help,
// wrapped), the tail.
std::string usageText(const CommandGrammar& grammar);

// --- option records

// A flag: sets `flag`.
CommandOption flagOption(std::vector<std::string> names, bool& flag, std::string help);

// A decimal number low..high, the last use counting. The help is given whole.
CommandOption numberOption(std::vector<std::string> names, std::string valueName, uint32_t low, uint32_t high,
                           std::optional<uint32_t>& value, std::string help);

// The setting of `row` under its option name (the table's), with its range and
// default in the help: "fractal model, 0..7 (default 3)". `more` names the
// option's second spellings.
CommandOption settingOption(SettingRow row, std::optional<uint32_t>& value, std::vector<std::string> more = {});

// Text that must not be empty ("a gradient name or a file name" is what an
// empty one is told it lacks), the last use counting.
CommandOption textOption(std::vector<std::string> names, std::string valueName, std::string expected,
                         std::string& value, std::string help);

// A value read by `read`: false with what was expected.
CommandOption valueOption(std::vector<std::string> names, std::string valueName, std::string help,
                          std::function<bool(const char* value, OptionFault& fault)> read);

// A name refused with a line of its own (taking no value).
CommandOption refusedOption(std::vector<std::string> names, std::string refusal);

// The value name and the help a setting's option shows.
std::string settingValueName(SettingRow row);
std::string settingHelp(SettingRow row);
