#include "tests/support/settings_engine.h"

#include "core/engine_params.h"

SaverSettings settings;

EngineState setUpFromSettings(uint32_t width, uint32_t height, ViewShape shape, KernelPath path) {
  return setupView(engineParamsFrom(settings, shape, path), width, height);
}
