#pragma once
// The vector operations one step of a model needs, counted by running the
// lane recurrence itself over a number type that counts: its multiplies, adds
// and subtracts, the squared magnitude and the escape compare.
#include <cstdint>

uint32_t vectorOpsPerStep(uint32_t model);

// The same operations by the pipes that run them: multiplies on the multiply
// pipes; adds, subtracts and the compare on the add pipes.
struct PipeOps {
  uint32_t multiplies;
  uint32_t adds;
};
PipeOps pipeOpsPerStep(uint32_t model);
