#include "posix/gradient_loader.h"

#include <vector>

#include "gradient/gradient_input.h"
#include "gradient/gradient_presets.h"
#include "gradient/gradient_text.h"

bool loadGradient(const std::string& argument, FileKinds kinds, Gradient& out, std::string& error) {
  std::string why;
  if (const GradientPreset* preset = presetNamedBy(argument)) {
    if (parseGradientText(preset->text, out, why)) return true;
    error = "gradient preset " + argument + ": " + why;
    return false;
  }
  std::vector<uint8_t> bytes;
  switch (readSmallFile(argument, GradientFileLimit, bytes, why, kinds)) {
    case SmallFileRead::Read:
      break;
    case SmallFileRead::Missing:
      // A bare word is more likely a mistyped preset than a missing file.
      if (isPresetShaped(argument)) {
        error = "no gradient preset or file named " + argument + " (presets: " + presetNames() + ")";
      } else {
        error = "cannot read gradient file " + argument + ": " + why;
      }
      return false;
    case SmallFileRead::TooLong:
      error = "gradient file " + argument + " is " + why;
      return false;
    default:
      error = "cannot read gradient file " + argument + ": " + why;
      return false;
  }
  if (readGradientFile(bytes.data(), bytes.size(), out, why)) return true;
  error = "gradient file " + argument + ": " + why;
  return false;
}
