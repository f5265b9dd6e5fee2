#include "host/mode_engine.h"

EngineState modeEngine{};
