#pragma once
// The engine's parameters from the settings record.
#include "core/saver_settings.h"
#include "engine/view.h"

// Model, limit, zoom, the path's speeds and amplitudes of `s`, in `shape`, with
// the kernels of the model on `path`.
EngineParams engineParamsFrom(const SaverSettings& s, ViewShape shape, KernelPath path = KernelPath::Auto);
