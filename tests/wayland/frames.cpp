#include "tests/wayland/frames.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "gradient/gradient.h"

bool renderReference(const std::string& renderArgs, uint32_t width, uint32_t height, ReferenceFrame& frame,
                     std::string& error) {
  const std::string folder = freshFolder("reference");
  const bool made = renderReferenceFrame(VORLITH_RENDER_TOOL, folder, renderArgs, width, height, frame, error);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return made;
}

testing::AssertionResult showsFrame(const Picture& picture, const ReferenceFrame& frame) {
  if (picture.width != frame.width || picture.height != frame.height) {
    return testing::AssertionFailure() << "the picture is " << picture.width << "x" << picture.height
                                       << ", the frame " << frame.width << "x" << frame.height;
  }
  uint32_t differing = 0;
  uint32_t firstX = 0, firstY = 0;
  for (uint32_t y = 0; y < frame.height; ++y) {
    for (uint32_t x = 0; x < frame.width; ++x) {
      if (picture.rgb[static_cast<size_t>(y) * picture.width + x] != frame.rgb(x, y) && differing++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  if (differing == 0) return testing::AssertionSuccess();
  char text[160];
  std::snprintf(text, sizeof text, "%u pixels differ; first (%u, %u): 0x%06x shown, 0x%06x expected", differing,
                firstX, firstY, picture.rgb[static_cast<size_t>(firstY) * picture.width + firstX],
                frame.rgb(firstX, firstY));
  return testing::AssertionFailure() << text;
}

bool capture(const SwaySession& session, const std::vector<std::string>& grimArgs, Picture& picture,
             std::string& error, const std::string& keepAs) {
  const std::string path = session.home + "capture.png";
  std::vector<std::string> argv = {"grim"};
  argv.insert(argv.end(), grimArgs.begin(), grimArgs.end());
  argv.push_back(path);
  const Command grim = runInSession(session, argv);
  if (grim.exitCode != 0 || !decodePng(path, picture)) {
    error = "grim failed: " + grim.err;
    return false;
  }
  if (!keepAs.empty()) {
    std::filesystem::copy_file(path, keepAs, std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::remove(path);
  return true;
}

testing::AssertionResult eventuallyShows(const SwaySession& session, const std::vector<std::string>& grimArgs,
                                         const ReferenceFrame& frame, int timeoutMs) {
  testing::AssertionResult shown = testing::AssertionFailure() << "nothing captured";
  eventually(
      [&] {
        Picture picture;
        std::string error;
        shown = capture(session, grimArgs, picture, error) ? showsFrame(picture, frame)
                                                           : testing::AssertionFailure() << error;
        return static_cast<bool>(shown);
      },
      timeoutMs);
  return shown;
}

std::string screenshotFolder() {
  const char* folder = std::getenv("VORLITH_WAYLAND_SCREENSHOTS");
  return folder != nullptr ? folder : "";
}

std::string sampleGradientFile() {
  Gradient g = defaultGradient();
  g.interpolation = Sinusoidal;
  g.startColor = 0x000020;
  g.endColor = 0xFFF0C0;
  g.stopCount = 3;
  g.stops[0] = {0x8000A0, 0.25f};
  g.stops[1] = {0xFF4000, 0.5f};
  g.stops[2] = {0x20FF80, 0.8f};
  const std::string path = freshFolder("gradient") + "sample.gradient";
  writeFile(path, std::string(reinterpret_cast<const char*>(&g), sizeof g));
  ::chmod(path.c_str(), 0644);
  return path;
}

testing::AssertionResult isOneMessage(const std::string& err) {
  if (err.rfind("vorlith-wayland: ", 0) == 0 && err.find('\n') == err.size() - 1) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "stderr is not one line of vorlith-wayland: '" << err << "'";
}

std::vector<std::string> client(const SwaySession& session, std::vector<std::string> args) {
  args.insert(args.begin(), session.client);
  return args;
}

bool outputSize(const SwaySession& session, const std::string& name, uint32_t& width, uint32_t& height) {
  std::string json;
  if (!swaymsg(session, {"-r", "-t", "get_outputs"}, &json)) return false;
  const size_t at = json.find("\"name\": \"" + name + "\"");
  if (at == std::string::npos) return false;
  const size_t mode = json.find("\"current_mode\"", at);
  const size_t w = json.find("\"width\": ", mode);
  const size_t h = json.find("\"height\": ", mode);
  if (mode == std::string::npos || w == std::string::npos || h == std::string::npos) return false;
  width = static_cast<uint32_t>(std::stoul(json.substr(w + 9)));
  height = static_cast<uint32_t>(std::stoul(json.substr(h + 10)));
  return width > 0 && height > 0;
}

testing::AssertionResult eventuallyShowsOn(const SwaySession& session, const std::string& output,
                                           const std::string& renderArgs, int timeoutMs) {
  testing::AssertionResult shown = testing::AssertionFailure() << "no output " << output;
  ReferenceFrame frame;
  eventually(
      [&] {
        uint32_t width = 0, height = 0;
        if (!outputSize(session, output, width, height)) return false;
        std::string error;
        if ((frame.width != width || frame.height != height) &&
            !renderReference(renderArgs, width, height, frame, error)) {
          shown = testing::AssertionFailure() << error;
          return false;
        }
        Picture picture;
        shown = capture(session, {"-o", output}, picture, error) ? showsFrame(picture, frame)
                                                                 : testing::AssertionFailure() << error;
        return static_cast<bool>(shown);
      },
      timeoutMs);
  return shown << " on " << output;
}
