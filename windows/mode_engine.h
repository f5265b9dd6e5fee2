#pragma once
// The engine state of the classic full screen's or the preview's one screen:
// written by the mode before it starts its render thread, read-only to that
// thread. The desktop mode keeps one state per monitor of its own.
#include "engine/view.h"

extern EngineState modeEngine;
