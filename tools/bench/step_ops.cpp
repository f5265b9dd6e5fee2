#include "tools/bench/step_ops.h"

#include <utility>

#include "engine/lane_recurrences.h"

namespace {

PipeOps counted{};

struct Counted {
  float v;
};
Counted operator+(Counted a, Counted b) { return ++counted.adds, Counted{a.v + b.v}; }
Counted operator-(Counted a, Counted b) { return ++counted.adds, Counted{a.v - b.v}; }
Counted operator*(Counted a, Counted b) { return ++counted.multiplies, Counted{a.v * b.v}; }

template <uint32_t Model>
PipeOps opsOf() {
  LaneState<Counted> s = startLane(Counted{0.1f}, Counted{0.2f}, Counted{0.1f}, Counted{0.15f});
  counted = {};
  // The step with the squares carried: the fewest operations the recurrence
  // allows, then |z|^2 and its compare with 4.
  advanceLane<Model>(s);
  squaredMagnitude(s);
  return PipeOps{counted.multiplies, counted.adds + 1};
}

template <uint32_t... M>
PipeOps opsOfModel(uint32_t model, std::integer_sequence<uint32_t, M...>) {
  PipeOps ops{};
  ((model == M ? ops = opsOf<M>() : ops), ...);
  return ops;
}

}  // namespace

PipeOps pipeOpsPerStep(uint32_t model) {
  return opsOfModel(model, std::make_integer_sequence<uint32_t, LaneModelCount>{});
}

uint32_t vectorOpsPerStep(uint32_t model) {
  const PipeOps ops = pipeOpsPerStep(model);
  return ops.multiplies + ops.adds;
}
