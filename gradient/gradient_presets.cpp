#include "gradient/gradient_presets.h"

bool isPresetShaped(std::string_view argument) { return argument.find_first_of("/.") == std::string_view::npos; }

const GradientPreset* presetNamedBy(std::string_view argument) {
  if (!isPresetShaped(argument)) return nullptr;
  for (size_t i = 0; i < gradientPresetCount; ++i) {
    if (argument == gradientPresets[i].name) return &gradientPresets[i];
  }
  return nullptr;
}

std::string presetNames() {
  std::string names;
  for (size_t i = 0; i < gradientPresetCount; ++i) {
    if (i > 0) names += ", ";
    names += gradientPresets[i].name;
  }
  return names;
}
