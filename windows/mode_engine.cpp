/*
 * Defines the one shared engine state, value-initialized at program start.
 */
#include "windows/mode_engine.h"

EngineState modeEngine{};
