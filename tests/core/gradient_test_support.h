#pragma once
// Small builders for gradient records and their color tables.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "gradient/gradient.h"

struct StopSpec {
  uint32_t color;
  float position;
};

inline Gradient makeGradient(uint32_t start, uint32_t end, uint16_t interpolation,
                             std::initializer_list<StopSpec> stops = {}) {
  Gradient g = defaultGradient();
  g.startColor = start;
  g.endColor = end;
  g.interpolation = interpolation;
  for (const StopSpec& s : stops) {
    g.stops[g.stopCount++] = GradientStop{s.color, s.position};
  }
  return g;
}

// A table of exactly n + 1 entries on the heap, so the sanitizers see any
// write past index n. Unwritten entries keep a marker whose byte 3 is set,
// which no written color has.
constexpr uint32_t Unwritten = 0xA5A5A5A5;

inline std::vector<uint32_t> colorTable(const Gradient& g, int16_t n) {
  std::vector<uint32_t> table(n + 1, Unwritten);
  // The record goes to the heap too, so a read past stop 256 is seen.
  auto record = std::make_unique<Gradient>(g);
  buildColorTable(table.data(), n, *record);
  return table;
}
