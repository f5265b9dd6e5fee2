#pragma once
// What the web page shows, as its address says it: the settings, a fixed c or
// the path's seed, a view rectangle, the threads. The fragment of the address
// (after '#') holds it with the command line's names,
//   model=3&iterations=64&zoom=40&c=0.1,0.15&gradient=ember
// and the page keeps the text it was given in the same form. Platform-free.
#include <cstdint>
#include <string>

#include "core/saver_settings.h"
#include "engine/view.h"

struct PageState {
  SaverSettings settings;
  bool fixedC = false;      // c stays `c` (vorlith-render --c); else c follows the path
  JuliaParameter c{};
  uint32_t seed = 0;        // the path's start in ms, which seeds its phases (vorlith-render --seed)
  bool hasView = false;     // the plane's rectangle, fitted to the canvas; else the zoom's view
  PlaneRectangle view{};
  uint32_t threads = 0;     // the most threads a frame is drawn with; 0: as many as the page has
};

constexpr uint32_t MaxPageThreads = 64;

// Reads a fragment ('#' first or not; pairs NAME=VALUE joined by '&', values
// percent-encoded) on top of `state`: every pair given replaces its field, the
// others stay. The names: model, iterations, zoom, re-speed, im-speed,
// re-amplitude, im-amplitude (the ranges of the settings table), c (RE,IM, or
// "path" for the path), seed (0..4294967295), gradient (a built-in name, or a
// gradient as text: a value with spaces or lines), view (XMIN,XMAX,YMIN,YMAX, or
// "zoom" for the zoom's view),
// threads (0..64). False with one line in `error` and `state` unchanged on an
// unknown name, a name given twice, or a value out of its range.
bool readPageFragment(const std::string& fragment, PageState& state, std::string& error);

// The fragment of `state` (no '#'), every field written, which reads back to
// the same state: c and the view in the shortest decimals that give the same
// f32 and f64 values, the gradient by name where a built-in one is that
// record, else as its text. False (and `error`) for a gradient that its text
// cannot hold exactly.
bool writePageFragment(const PageState& state, std::string& fragment, std::string& error);

// The built-in gradient whose record `gradient` is, or null.
const char* presetNameOf(const Gradient& gradient);
