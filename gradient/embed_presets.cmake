# Writes the C++ table of the gradient presets from their text files, so the
# programs carry the very files the package installs:
#   cmake -DPRESET_DIR=folder -DNAMES=mono,ember -DOUT=table.cpp -P embed_presets.cmake
string(REPLACE "," ";" names "${NAMES}")
set(entries "")
foreach(name IN LISTS names)
  # The name rule of presetNamedBy: no dot or slash ever reaches the table.
  if(NOT name MATCHES "^[a-z0-9-]+$")
    message(FATAL_ERROR "gradient preset '${name}': names are lowercase letters, digits and '-'")
  endif()
  file(READ "${PRESET_DIR}/${name}.gradient" text)
  string(FIND "${text}" ")preset\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${PRESET_DIR}/${name}.gradient holds )preset\", which ends the string it goes into")
  endif()
  string(APPEND entries "    {\"${name}\", R\"preset(${text})preset\"},\n")
endforeach()
list(LENGTH names count)
file(WRITE "${OUT}" "// Made by gradient/embed_presets.cmake from gradient/presets/; edit those files.
#include \"gradient/gradient_presets.h\"

const GradientPreset gradientPresets[] = {
${entries}};
const size_t gradientPresetCount = ${count};
")
