#pragma once
// The built-in bitmap font of the settings window and the overlays: printable
// ASCII (32..126), each glyph five columns by nine rows in a cell of
// FontCellWidth x FontCellHeight pixels at scale 1. Platform-free.
#include <cstdint>

constexpr int FontFirstChar = 32;
constexpr int FontLastChar = 126;
constexpr int FontGlyphCount = FontLastChar - FontFirstChar + 1;
constexpr int FontGlyphColumns = 5;
constexpr int FontGlyphRows = 9;  // 7 above the baseline, 2 for descenders
constexpr int FontCellWidth = 6;  // a column of space between glyphs
constexpr int FontCellHeight = 11;  // a row of space above and below
constexpr int FontGlyphTop = 1;    // the glyph's first row inside its cell

struct FontGlyphTable {
  uint8_t rows[FontGlyphCount][FontGlyphRows];  // column 0 in bit 4
};

const FontGlyphTable& fontGlyphs();

// The rows of character c; a character outside 32..126 shows as '?'.
inline const uint8_t* glyphRows(char c) {
  int code = static_cast<unsigned char>(c);
  if (code < FontFirstChar || code > FontLastChar) code = '?';
  return fontGlyphs().rows[code - FontFirstChar];
}
