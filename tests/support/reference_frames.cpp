#include "tests/support/reference_frames.h"

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "tests/support/child_process.h"

int runTool(const std::string& tool, const std::string& folder, const std::string& args, std::string& out) {
  const std::string command = tool + " " + args + " >" + folder + "out 2>" + folder + "err";
  const int status = std::system(command.c_str());
  out = readWholeFile(folder + "out");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool renderReferenceFrame(const std::string& tool, const std::string& folder, const std::string& renderArgs,
                          uint32_t width, uint32_t height, ReferenceFrame& frame, std::string& error) {
  const std::string raw = folder + "frame.raw";
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  std::string listing;
  const int code = runTool(tool, folder, "--quiet --size " + size + " " + renderArgs + " --raw " + raw + " --palette",
                           listing);
  if (code != 0) {
    error = "vorlith-render " + renderArgs + " exited with " + std::to_string(code) + ": " +
            readWholeFile(folder + "err");
    return false;
  }
  frame = ReferenceFrame{};
  frame.width = width;
  frame.height = height;
  frame.pitch = (width + 3) / 4 * 4;
  const std::string bytes = readWholeFile(raw);
  if (bytes.size() != static_cast<size_t>(frame.pitch) * height) {
    error = "vorlith-render wrote " + std::to_string(bytes.size()) + " bytes for " + size;
    return false;
  }
  frame.indices.assign(bytes.begin(), bytes.end());
  std::istringstream lines(listing);
  std::string line;
  for (int k = 0; k < 256 && std::getline(lines, line); ++k) {
    frame.palette[k] = static_cast<uint32_t>(std::stoul(line, nullptr, 16));
  }
  return true;
}
