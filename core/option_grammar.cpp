#include "core/option_grammar.h"

#include <utility>

#include "core/option_values.h"

namespace {

const CommandOption* findOption(const CommandGrammar& grammar, const std::string& name) {
  for (const CommandOption& option : grammar.options) {
    for (const std::string& n : option.names) {
      if (n == name) return &option;
    }
  }
  return nullptr;
}

std::string range(uint32_t low, uint32_t high) { return std::to_string(low) + ".." + std::to_string(high); }

// Appends `text` wrapped at word boundaries: the first line goes on from
// column `at`, the following ones start at `column`; explicit '\n' breaks.
void appendWrapped(std::string& out, const std::string& text, uint32_t at, uint32_t column, uint32_t width) {
  uint32_t x = at;
  bool lineEmpty = true;
  size_t k = 0;
  while (k <= text.size()) {
    if (k == text.size() || text[k] == '\n') {
      out += '\n';
      if (k == text.size()) return;
      out.append(column, ' ');
      x = column;
      lineEmpty = true;
      ++k;
      continue;
    }
    if (text[k] == ' ') {
      ++k;
      continue;
    }
    size_t end = k;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
    const auto word = static_cast<uint32_t>(end - k);
    if (!lineEmpty && x + 1 + word >= width) {
      out += '\n';
      out.append(column, ' ');
      x = column;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      out += ' ';
      ++x;
    }
    out.append(text, k, end - k);
    x += word;
    lineEmpty = false;
    k = end;
  }
}

struct SettingWords {
  const char* valueName;
  const char* unit;  // after the setting's name; "" for none
};

SettingWords settingWords(SettingRow row) {
  switch (row) {
    case ModelRow: return {"M", ""};
    case ItRow: return {"N", ""};
    case ZoomRow: return {"Z", ""};
    case SpeedReRow:
    case SpeedImRow: return {"S", ""};
    case AmpReRow: return {"A", ", hundredths"};
    case AmpImRow: return {"A", ""};
    default: return {"N", ""};
  }
}

}  // namespace

bool parseCommandLine(const CommandGrammar& grammar, int argc, const char* const* argv, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const size_t dashes = argument.rfind("--", 0) == 0 ? 2 : argument.rfind('-', 0) == 0 ? 1 : 0;
    if (dashes == 0 || argument.size() == dashes) {
      error = "unexpected argument '" + argument + "'";
      return false;
    }
    std::string name = argument.substr(dashes);
    std::string written = argument;
    const char* value = nullptr;
    const size_t equals = name.find('=');
    if (equals != std::string::npos) {
      value = argv[i] + dashes + equals + 1;
      name.resize(equals);
      written.resize(dashes + equals);
    }
    const CommandOption* option = findOption(grammar, name);
    if (option == nullptr) {
      error = "unknown option " + written;
      return false;
    }
    if (!option->take) {
      error = written + " " + option->refusal;
      return false;
    }
    if (option->valueName.empty()) {
      if (value != nullptr) {
        error = written + " takes no value";
        return false;
      }
    } else if (value == nullptr) {
      // The next argument is the value, whatever it looks like.
      if (i + 1 >= argc) {
        error = written + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    OptionFault fault;
    if (!option->take(OptionUse{written, value}, fault)) {
      error = !fault.line.empty() ? fault.line
                                  : "bad value for " + written + ": '" + value + "' (expected " + fault.expected + ")";
      return false;
    }
  }
  return true;
}

std::string usageText(const CommandGrammar& grammar) {
  std::string out = grammar.head;
  for (const CommandOption& option : grammar.options) {
    if (option.hidden || option.names.empty()) continue;
    std::string entry = "  --" + option.names.front();
    if (!option.valueName.empty()) entry += " " + option.valueName;
    out += entry;
    auto at = static_cast<uint32_t>(entry.size());
    if (at + 1 > grammar.column) {
      out += '\n';
      at = 0;
    }
    out.append(grammar.column - at, ' ');
    appendWrapped(out, option.help, grammar.column, grammar.column, grammar.width);
  }
  return out + grammar.tail;
}

CommandOption flagOption(std::vector<std::string> names, bool& flag, std::string help) {
  CommandOption o;
  o.names = std::move(names);
  o.help = std::move(help);
  o.take = [&flag](const OptionUse&, OptionFault&) {
    flag = true;
    return true;
  };
  return o;
}

CommandOption numberOption(std::vector<std::string> names, std::string valueName, uint32_t low, uint32_t high,
                           std::optional<uint32_t>& value, std::string help) {
  CommandOption o;
  o.names = std::move(names);
  o.valueName = std::move(valueName);
  o.help = std::move(help);
  o.take = [&value, low, high](const OptionUse& use, OptionFault& fault) {
    uint32_t v = 0;
    if (!parseDecimal(use.value, low, high, v)) {
      fault.expected = range(low, high);
      return false;
    }
    value = v;
    return true;
  };
  return o;
}

std::string settingValueName(SettingRow row) { return settingWords(row).valueName; }

std::string settingHelp(SettingRow row) {
  const SettingInfo& s = numericSettings[row];
  return std::string(s.name) + settingWords(row).unit + ", " + range(s.low, s.high) + " (default " +
         std::to_string(s.defaultValue) + ")";
}

CommandOption settingOption(SettingRow row, std::optional<uint32_t>& value, std::vector<std::string> more) {
  const SettingInfo& s = numericSettings[row];
  std::vector<std::string> names = {s.optionName};
  names.insert(names.end(), more.begin(), more.end());
  return numberOption(std::move(names), settingValueName(row), s.low, s.high, value, settingHelp(row));
}

CommandOption textOption(std::vector<std::string> names, std::string valueName, std::string expected,
                         std::string& value, std::string help) {
  CommandOption o;
  o.names = std::move(names);
  o.valueName = std::move(valueName);
  o.help = std::move(help);
  o.take = [&value, expected = std::move(expected)](const OptionUse& use, OptionFault& fault) {
    if (use.value[0] == '\0') {
      fault.expected = expected;
      return false;
    }
    value = use.value;
    return true;
  };
  return o;
}

CommandOption valueOption(std::vector<std::string> names, std::string valueName, std::string help,
                          std::function<bool(const char* value, OptionFault& fault)> read) {
  CommandOption o;
  o.names = std::move(names);
  o.valueName = std::move(valueName);
  o.help = std::move(help);
  o.take = [read = std::move(read)](const OptionUse& use, OptionFault& fault) { return read(use.value, fault); };
  return o;
}

CommandOption refusedOption(std::vector<std::string> names, std::string refusal) {
  CommandOption o;
  o.names = std::move(names);
  o.refusal = std::move(refusal);
  o.hidden = true;
  return o;
}
