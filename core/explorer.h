#pragma once
// The explorer: a saver run in a window that a person flies through. Actions
// come in as the run's events; out come the screen's view, c and the run's
// settings, and what to draw over the frame (the parameter map with the path,
// the mark of c, the box being dragged, text lines). Every window host gets
// the same behaviour from this code. Platform-free.
//
// A host drives it beside the run, on the thread that draws:
//
//   startRun, then startExplorer                     once;
//   reshapeScreen, then explorerReshape              when the window gets a size;
//   explorerEvent                                    per key, button, motion, wheel
//                                                    (in place of runEvent: it hands the
//                                                    run what it does not take itself);
//   per frame:
//     explorerFrame                                  in place of frameParameter: the view
//                                                    and settings of the events so far,
//                                                    then c of the moment;
//     drawScreen                                     the frame, as ever;
//     explorerOverlay                                what to draw over the shown pixels
//                                                    (ui/explorer_overlay.h draws it);
//     frameDone, takeSnapshotRequest/shownFrame      as ever: F12 saves the explored
//                                                    frame, its rectangle and c.
//
// Input: the wheel zooms at the pointer, a left drag pans (in whole groups of
// the engine's pixels: 4 columns, 2 rows, so pixels already shown keep their
// values), a right drag zooms into the box; Plus and Minus zoom at the centre,
// Backspace goes back a view, Home to the start view. Space pauses and
// resumes c; Left and Right step it along its path, PageUp and PageDown ten
// steps. C shows the map of c in a corner, full size, or not; a click there
// sets c (held; the path paused), a drag moves it. M, Up and Down, G change
// the model, the iteration limit and the gradient (the built-in ones in
// turn). H shows and hides the help and the numbers, I the numbers alone.
// Q, Escape, F12 and a close request go to the run.
#include <cstdint>
#include <string>
#include <vector>

#include "core/explorer_view.h"
#include "core/parameter_map.h"
#include "core/parameter_map_path.h"
#include "core/saver_run.h"

enum class MapShown : uint8_t { Off, Corner, Full };

// A rectangle of the screen, in its pixels from the top left.
struct ScreenBox {
  int32_t x = 0, y = 0;
  uint32_t width = 0, height = 0;
};

enum class ExplorerDrag : uint8_t { None, Pan, Box, Map };

struct ExplorerHistoryEntry {
  ExploredView view;
  bool atStart = false;
};

// Zoom of one step of the wheel, and of Plus and Minus.
constexpr double WheelZoom = 1.2599210498948732;  // the cube root of 2
constexpr double KeyZoom = 2;
// Path time of one step of c by Left or Right.
constexpr uint32_t StepMs = 100;
constexpr uint32_t HistoryDepth = 64;
// How long a message stays.
constexpr uint32_t MessageMs = 4000;

struct Explorer {
  // The screen's view: the start view of its size (setupView's, as the saver
  // shows it) until the first move, then an aligned one.
  ExploredView view;
  bool atStart = true;
  bool viewChanged = true;  // to be given to the screen at the next frame
  ViewLimits limits;
  std::vector<ExplorerHistoryEntry> history;

  // The pointer.
  ExplorerDrag drag = ExplorerDrag::None;
  int32_t pressX = 0, pressY = 0;
  int32_t pointerX = 0, pointerY = 0;
  ExploredView dragFrom;
  bool dragFromStart = false;
  bool dragMoved = false;
  bool inWheelRun = false;  // a run of wheel steps is one step back

  // The settings the keys ask for, the run's from the next frame on.
  SaverSettings wanted;
  bool settingsChanged = false;
  int32_t preset = -1;  // the built-in gradient shown, -1: the settings' own

  // The map of c and the path over it.
  MapShown map = MapShown::Off;
  ScreenBox mapBox;
  ParameterMap mapFrame;
  bool mapStale = true;
  PathTrace path;

  // Text.
  bool helpShown = false;
  bool numbersShown = false;
  std::string message;
  uint32_t messageAtMs = 0;
  uint32_t nowMs = 0;

  // Frames a second, over about half a second.
  uint64_t countSinceUs = 0;
  uint32_t framesCounted = 0;
  double framesPerSecond = 0;
};

// The explorer of a started run: its settings, path and limits.
void startExplorer(Explorer& ex, const SaverRun& run);

// After reshapeScreen: the view at the screen's new size (the start view, or
// the same centre and spacings), the map placed again.
void explorerReshape(Explorer& ex, SaverRun& run, RunScreen& screen);

// An event of the screen, at nowMs of the host's millisecond counter. What the
// explorer does not take goes to runEvent, whose answer comes back.
RunAnswer explorerEvent(Explorer& ex, SaverRun& run, const RunEvent& event, uint32_t nowMs);

// The frame's start: settings and view the events asked for given to the run
// and the screen, the map counted where it is shown and changed, c of the
// moment (frameParameter).
JuliaParameter explorerFrame(Explorer& ex, SaverRun& run, RunScreen& screen, uint32_t nowMs, uint64_t nowUs);

// What to draw over the shown frame, in the screen's pixels.
struct ScreenPoint {
  double x, y;
};
struct ExplorerOverlay {
  const ParameterMap* map = nullptr;  // null: no map shown
  ScreenBox mapBox;                   // where it goes, its frame's rows from the top
  const uint32_t* palette = nullptr;  // its colors (the run's)
  std::vector<ScreenPoint> path;      // the path on the map, point after point
  bool markShown = false;             // c's mark, where c lies on the map
  ScreenPoint mark{};
  bool boxShown = false;  // the box a right drag is making
  ScreenBox box;
  std::vector<std::string> lines;  // text from the top left, one a line
};
ExplorerOverlay explorerOverlay(const Explorer& ex, const SaverRun& run);

// The text lines alone: a message where there is one, the help and the numbers
// where shown.
std::vector<std::string> explorerText(const Explorer& ex, const SaverRun& run);

// Where the map goes on a width x height screen: a square in the bottom right
// corner, or the whole screen.
ScreenBox mapPlacement(MapShown shown, uint32_t width, uint32_t height);
