#pragma once
// The 256 colors a frame of these settings is shown through: the gradient up
// to the iteration limit, black above. Platform-free.
#include <cstdint>

#include "core/palette_table.h"
#include "core/saver_settings.h"

void framePalette(uint32_t table[PaletteSize], const SaverSettings& s);
