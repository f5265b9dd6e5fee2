#pragma once
// The engine state the live settings give at a size, as a mode of the saver
// sets it up: by default the classic view, which every size of the older tests
// was written for.
#include <cstdint>

#include "engine/view.h"

EngineState setUpFromSettings(uint32_t width, uint32_t height, ViewShape shape = ViewShape::Classic,
                              KernelPath path = KernelPath::Auto);
