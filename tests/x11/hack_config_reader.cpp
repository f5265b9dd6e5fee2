#include "tests/x11/hack_config_reader.h"

#include <map>
#include <regex>
#include <sstream>

namespace {

using Attributes = std::map<std::string, std::string>;

Attributes attributesOf(const std::string& text) {
  static const std::regex attribute(R"(([A-Za-z_][\w-]*)\s*=\s*"([^"]*)\")");
  Attributes found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), attribute); it != std::sregex_iterator(); ++it) {
    found[(*it)[1]] = (*it)[2];
  }
  return found;
}

bool number(const Attributes& a, const char* name, long& value) {
  const auto it = a.find(name);
  if (it == a.end()) return false;
  std::size_t used = 0;
  value = std::stol(it->second, &used);
  return used == it->second.size();
}

std::string valueOr(const Attributes& a, const char* name) {
  const auto it = a.find(name);
  return it == a.end() ? "" : it->second;
}

}  // namespace

std::vector<std::string> splitArguments(const std::string& text) {
  std::istringstream words(text);
  std::vector<std::string> out;
  std::string word;
  while (words >> word) out.push_back(word);
  return out;
}

std::vector<std::string> numberArguments(const ConfigNumber& n, long value) {
  std::string arg = n.arg;
  arg.replace(arg.find('%'), 1, std::to_string(value));
  return splitArguments(arg);
}

bool readHackConfig(const std::string& text, HackConfig& config, std::string& error) {
  static const std::regex element(R"(<(/?)(screensaver|command|number|select|option|boolean|_description)\b([^>]*)>)");
  config = HackConfig{};
  bool inSelect = false;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), element); it != std::sregex_iterator(); ++it) {
    const bool closing = (*it)[1] == "/";
    const std::string tag = (*it)[2];
    const Attributes a = attributesOf((*it)[3]);
    if (tag == "select") {
      inSelect = !closing;
      if (!closing) config.selects.emplace_back();
    } else if (closing) {
      continue;
    } else if (tag == "screensaver") {
      config.name = valueOr(a, "name");
      config.label = valueOr(a, "_label");
    } else if (tag == "command") {
      const auto more = splitArguments(valueOr(a, "arg"));
      config.command.insert(config.command.end(), more.begin(), more.end());
    } else if (tag == "number") {
      ConfigNumber n;
      n.id = valueOr(a, "id");
      n.type = valueOr(a, "type");
      n.arg = valueOr(a, "arg");
      if (n.arg.find('%') == std::string::npos || !number(a, "low", n.low) || !number(a, "high", n.high) ||
          !number(a, "default", n.defaultValue)) {
        error = "number " + n.id + " lacks arg with %, low, high or default";
        return false;
      }
      config.numbers.push_back(n);
    } else if (tag == "option") {
      if (!inSelect) {
        error = "option " + valueOr(a, "id") + " outside a select";
        return false;
      }
      config.selects.back().push_back({valueOr(a, "id"), valueOr(a, "arg-set")});
    } else if (tag == "boolean") {
      config.booleans.push_back({valueOr(a, "id"), valueOr(a, "arg-set"), valueOr(a, "arg-unset")});
    } else if (tag == "_description") {
      config.hasDescription = true;
    }
  }
  return true;
}
