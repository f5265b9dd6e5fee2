#include "tools/bench/step_ops.h"

#include <utility>

#include "engine/lane_recurrences.h"

namespace {

uint32_t counted = 0;

struct Counted {
  float v;
};
Counted operator+(Counted a, Counted b) { return ++counted, Counted{a.v + b.v}; }
Counted operator-(Counted a, Counted b) { return ++counted, Counted{a.v - b.v}; }
Counted operator*(Counted a, Counted b) { return ++counted, Counted{a.v * b.v}; }

template <uint32_t Model>
uint32_t opsOf() {
  LaneState<Counted> s = startLane(Counted{0.1f}, Counted{0.2f}, Counted{0.1f}, Counted{0.15f});
  counted = 0;
  // The step with the squares carried: the fewest operations the recurrence
  // allows, then |z|^2 and its compare with 4.
  advanceLane<Model>(s);
  squaredMagnitude(s);
  return counted + 1;
}

template <uint32_t... M>
uint32_t opsOfModel(uint32_t model, std::integer_sequence<uint32_t, M...>) {
  uint32_t ops = 0;
  ((model == M ? ops = opsOf<M>() : 0), ...);
  return ops;
}

}  // namespace

uint32_t vectorOpsPerStep(uint32_t model) {
  return opsOfModel(model, std::make_integer_sequence<uint32_t, LaneModelCount>{});
}
