#include "engine/model_info.h"

// Every model draws a Julia-type set: the pixel is the start value and c moves.
const uint8_t modelPixelToZ[ModelCount] = {1, 1, 1, 1, 1, 1, 1, 1};
const uint32_t modelFamilyId[ModelCount] = {1, 1, 1, 1, 1, 9, 9, 9};
const uint32_t modelPower[ModelCount] = {2, 3, 4, 6, 8, 4, 8, 3};

ModelInfo modelInfo(uint32_t m) {
  if (m >= ModelCount) m = 0;
  return ModelInfo{modelPixelToZ[m], modelFamilyId[m], modelPower[m]};
}
