#include "core/frame_palette.h"

void framePalette(uint32_t table[PaletteSize], const SaverSettings& s) { buildPaletteTable(table, s.it, s.cols1); }
