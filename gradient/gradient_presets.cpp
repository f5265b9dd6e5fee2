#include "gradient/gradient_presets.h"

const GradientPreset* presetNamedBy(std::string_view argument) {
  if (argument.find_first_of("/.") != std::string_view::npos) return nullptr;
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
