#include "core/palette_table.h"

void buildPaletteTable(uint32_t table[PaletteSize], uint32_t it, const Gradient& gradient) {
  const uint32_t last = it < PaletteSize - 1 ? it : PaletteSize - 1;
  for (int k = 0; k < PaletteSize; ++k) table[k] = 0;
  buildColorTable(table, static_cast<int16_t>(last), gradient);
}
