#pragma once
// vorlith-render run as a program: its exit code and what it printed, in the
// test program's scratch folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gradient/gradient.h"
#include "tests/support/scratch_folder.h"

struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

// A sinusoidal two-stop gradient of distinct colors, for the outputs that must
// carry a gradient other than the default one.
inline Gradient coloredGradient() {
  Gradient g{};
  g.stopCount = 2;
  g.interpolation = Sinusoidal;
  g.startColor = 0x102030;
  g.endColor = 0xF0E0D0;
  g.stops[0] = GradientStop{0xFF0000, 0.25f};
  g.stops[1] = GradientStop{0x00FF80, 0.75f};
  return g;
}

inline std::string tempPath(const std::string& name) { return scratchFolder() + name; }

// An empty folder of its own for each call, ending in '/'.
inline std::string freshFolder(const std::string& name) {
  static int made = 0;
  const std::string path = tempPath(name + "-" + std::to_string(++made) + "/");
  std::filesystem::create_directories(path);
  return path;
}

// Every name in the folder, hidden ones too, sorted.
inline std::vector<std::string> folderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The whole file; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return "";
  std::string bytes(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The tool with `args` (split by the shell), started in `folder` when given.
inline ToolRun runTool(const std::string& args, const std::string& folder = "") {
  const std::string out = tempPath("stdout");
  const std::string err = tempPath("stderr");
  const std::string start = folder.empty() ? "" : "cd '" + folder + "' && ";
  const std::string command = start + VORLITH_RENDER_TOOL " " + args + " >" + out + " 2>" + err;
  const int status = std::system(command.c_str());
  return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
}

// A refusal: one line that names the tool.
inline testing::AssertionResult isOneMessage(const std::string& err) {
  if (err.rfind("vorlith-render: ", 0) == 0 && err.find('\n') == err.size() - 1) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "stderr is not one message line: '" << err << "'";
}

// Equal frames, or where the first difference is.
inline testing::AssertionResult sameBytes(const std::string& expected, const std::string& actual, uint32_t pitch) {
  if (expected.size() != actual.size()) {
    return testing::AssertionFailure() << actual.size() << " bytes, expected " << expected.size();
  }
  const auto diff = std::mismatch(expected.begin(), expected.end(), actual.begin());
  if (diff.first == expected.end()) return testing::AssertionSuccess();
  const size_t at = static_cast<size_t>(diff.first - expected.begin());
  return testing::AssertionFailure() << "row " << at / pitch << " column " << at % pitch << ": expected "
                                     << int(static_cast<uint8_t>(*diff.first)) << ", got "
                                     << int(static_cast<uint8_t>(*diff.second));
}

inline uint32_t rawPitch(uint32_t width) { return (width + 3) / 4 * 4; }
