#pragma once
// A surface's buffer in physical pixels: its logical size (what configure
// events give) times the scale the compositor wants it drawn at.
#include <cstdint>
#include <vector>

struct PixelSize {
  uint32_t width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};

// wl_surface.set_buffer_scale: the buffer is `scale` times the logical size.
PixelSize integerScaledSize(PixelSize logical, int32_t scale);

// fractional-scale-v1: the scale is scale120 / 120 and the buffer the logical
// size times it, rounded halfway away from zero; a viewport shows it at the
// logical size.
PixelSize fractionalScaledSize(PixelSize logical, uint32_t scale120);

// The integer scale for a surface on these outputs: the largest of theirs, so
// that no output shows it blurred; `fallback` while it is on none.
int32_t integerScaleOn(const std::vector<int32_t>& outputScales, int32_t fallback);

// A surface-local position (wl_pointer's logical coordinates) in the pixels of
// a buffer of bufferSide shown over logicalSide, rounded down: the buffer's
// pixel under the pointer, whether an integer or a fractional scale made it.
int32_t bufferCoordinate(double logical, uint32_t logicalSide, uint32_t bufferSide);
