#pragma once
// A small reader of XScreenSaver's hack-config XML (x11/vorlith.xml): the
// elements that produce command-line arguments and their attributes.
#include <string>
#include <vector>

struct ConfigNumber {
  std::string id, type, arg;  // arg holds one '%' for the value
  long low = 0, high = 0, defaultValue = 0;
};

struct ConfigOption {
  std::string id, argSet;  // no arg-set: the program's default
};

struct ConfigBoolean {
  std::string id, argSet, argUnset;
};

struct HackConfig {
  std::string name, label;
  std::vector<std::string> command;  // the arguments of <command arg=...>
  std::vector<ConfigNumber> numbers;
  std::vector<std::vector<ConfigOption>> selects;
  std::vector<ConfigBoolean> booleans;
  bool hasDescription = false;
};

// False with the reason when an element lacks what it needs.
bool readHackConfig(const std::string& text, HackConfig& config, std::string& error);

// Words split at spaces, as XScreenSaver splits a command line.
std::vector<std::string> splitArguments(const std::string& text);

// The number's arguments at `value`.
std::vector<std::string> numberArguments(const ConfigNumber& number, long value);
