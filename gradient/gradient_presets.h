#pragma once
// The named gradients built into the programs: the text files of
// gradient/presets/ (NAME.gradient), made into a table at build time and
// installed beside the programs as files too. Platform-free.
#include <cstddef>
#include <string>
#include <string_view>

struct GradientPreset {
  const char* name;  // lowercase letters, digits and '-': never a dot or a slash
  const char* text;  // the file's text, in the form of gradient/gradient_text.h
};

extern const GradientPreset gradientPresets[];
extern const size_t gradientPresetCount;

// Whether a --gradient argument is looked up among the presets: it holds
// neither a slash nor a dot ("./ember" is a file, "ember" the preset).
bool isPresetShaped(std::string_view argument);

// The preset the argument names when it is preset-shaped; null when it is not
// or no preset has that name, and the argument is a path.
const GradientPreset* presetNamedBy(std::string_view argument);

// "mono, ember, ...", for messages.
std::string presetNames();
