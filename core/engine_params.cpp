#include "core/engine_params.h"

EngineParams engineParamsFrom(const SaverSettings& s, ViewShape shape, KernelPath path) {
  return EngineParams{s.model, s.it, s.zoom, s.s_re, s.s_im, s.a_re, s.a_im, shape, kernelsFor(s.model, path)};
}
