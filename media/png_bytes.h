#pragma once
// An 8-bit palette PNG of a frame, made in memory, for files that are written
// whole or not at all (a snapshot's picture). The same bytes PngWriter writes.
#include <cstdint>
#include <vector>

// width x height from `pixels`, `pitch` bytes a row; bottomUp: the picture's
// top row is the last stored one. palette: 256 colors 0x00RRGGBB. False when
// libpng refuses the frame or memory runs out; `bytes` is then empty.
bool encodePngBytes(std::vector<uint8_t>& bytes, const uint8_t* pixels, uint32_t width, uint32_t height,
                    uint32_t pitch, bool bottomUp, const uint32_t* palette);
