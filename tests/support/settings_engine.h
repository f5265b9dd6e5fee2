#pragma once
// The engine state the tests' settings give at a size, as a mode of the saver
// sets it up: by default the classic view, which every size of the older tests
// was written for.
#include <cstdint>

#include "core/saver_settings.h"
#include "engine/view.h"

// The settings the tests of one program set up frames from; each test sets
// the fields it draws with.
extern SaverSettings settings;

EngineState setUpFromSettings(uint32_t width, uint32_t height, ViewShape shape = ViewShape::Classic,
                              KernelPath path = KernelPath::Auto);
