#pragma once
// Helpers shared by the lane kernel tests: point sets, running a form over them.
#include <cstdint>
#include <vector>

#include "engine/lane_batch.h"

struct LanePoint {
  float zRe, zIm, cRe, cIm;
};

// Every form there is, the portable one first, and those this processor can run.
extern const KernelForm allForms[5];
std::vector<KernelForm> availableForms();
const char* formName(KernelForm form);

// Counts of `points` by one batch call of the form's kernel of `model`. The
// arrays start `offset` floats past a 64-byte boundary, so callers can try
// unaligned starts; count slots past the batch are checked to stay untouched.
// oneC tells the kernel that every point has the c of the first, as the
// renderer does.
std::vector<uint16_t> runForm(KernelForm form, uint32_t model, const std::vector<LanePoint>& points,
                              uint16_t limit, uint32_t offset = 0, bool oneC = false);
