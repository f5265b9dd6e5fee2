#pragma once
// setupView with the processor capability given instead of tested, so the
// scalar path can be chosen (and checked) on any machine.
#include <cstdint>

void setupViewWithCapability(uint32_t width, uint32_t height, bool capable);
