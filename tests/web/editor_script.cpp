// The Colors editor's model run on a script of actions given on the command
// line, as the Windows dialog calls it; prints the gradient record it leaves
// in hex. The browser tests give the page's settings window the same script
// and compare its record with this one.
//
//   editor_script GRADIENT-TEXT STEP...
//   steps: press:X:Y[:RRGGBB|:cancel]  release  move:X  up:X  double:X:Y[:RRGGBB|:cancel]
// X and Y are the editor's own coordinates; the color answers the chooser the
// step opens.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gradient/gradient_file.h"
#include "gradient/gradient_text.h"
#include "tests/editor/editor_action_cases.h"

namespace {

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (;;) {
    const size_t colon = text.find(':', at);
    parts.push_back(text.substr(at, colon == std::string::npos ? std::string::npos : colon - at));
    if (colon == std::string::npos) return parts;
    at = colon + 1;
  }
}

bool readStep(const std::string& text, EditorStep& step) {
  const std::vector<std::string> p = split(text);
  const auto number = [&](size_t i) { return static_cast<uint16_t>(std::strtoul(p[i].c_str(), nullptr, 10)); };
  if (p[0] == "release" && p.size() == 1) {
    step = EditorStep{EditorStepKind::Release};
    return true;
  }
  if ((p[0] == "move" || p[0] == "up") && p.size() == 2) {
    step = EditorStep{p[0] == "move" ? EditorStepKind::MoveHeld : EditorStepKind::MoveUp, number(1)};
    return true;
  }
  if ((p[0] == "press" || p[0] == "double") && (p.size() == 3 || p.size() == 4)) {
    step = EditorStep{p[0] == "press" ? EditorStepKind::Press : EditorStepKind::DoubleClick, number(1), number(2)};
    if (p.size() == 4) {
      const bool cancel = p[3] == "cancel";
      step.answers.push_back(ChooserAnswer{!cancel, cancel ? 0 : static_cast<uint32_t>(std::strtoul(p[3].c_str(), nullptr, 16))});
    }
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: editor_script GRADIENT-TEXT STEP...\n");
    return 2;
  }
  Gradient start;
  std::string why;
  if (!parseGradientText(argv[1], start, why)) {
    std::fprintf(stderr, "editor_script: bad gradient: %s\n", why.c_str());
    return 2;
  }
  EditorFixture model(start);
  for (int i = 2; i < argc; ++i) {
    EditorStep step{EditorStepKind::Release};
    if (!readStep(argv[i], step)) {
      std::fprintf(stderr, "editor_script: bad step '%s'\n", argv[i]);
      return 2;
    }
    runOnModel(model, step);
  }
  uint8_t record[sizeof(Gradient)];
  writeGradientRecord(model.editor.gradient, record);
  for (uint8_t b : record) std::printf("%02x", b);
  std::printf("\n");
  return 0;
}
