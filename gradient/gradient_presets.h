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

// The preset a --gradient argument names: an argument with neither a slash
// nor a dot that is a preset's name. Null for any other argument, which is a
// path ("./ember" is the file, "ember" the preset).
const GradientPreset* presetNamedBy(std::string_view argument);

// "mono, ember, ...", for messages.
std::string presetNames();
