#pragma once
// One run of the saver and its screens: everything a host does between making
// its surfaces and presenting them. A host makes the surfaces, presents, reads
// its clocks and turns its input into RunEvents; the run does the rest. The
// entry points, in the order a host calls them:
//
//   startRun                      once, with the settings and the host's options;
//   reshapeScreen                 per screen, and again when one changes size;
//   then per frame:
//     frameParameter              c of the moment (and the frame's start);
//     drawScreen                  per screen; the host presents after it;
//     frameDone                   the wait until the next frame is due;
//   runEvent                      per key, button or pointer event, as they come;
//   snapshotRequested/shownFrame  where F12 asked for the frame on the screen;
//   stopRun                       once.
//
// Platform-free. The run keeps no process-wide state; the host owns the
// records and passes them in. runEvent may be called on another thread than
// the drawing (the Windows window procedures run on the main thread): it only
// writes the two request flags, which are atomic.
#include <atomic>
#include <cstdint>
#include <vector>

#include "core/frame_schedule.h"
#include "core/palette_table.h"
#include "core/saver_settings.h"
#include "core/snapshot_frame.h"
#include "core/thread_choice.h"
#include "engine/render_pool.h"
#include "engine/view.h"

// Which input ends the run.
enum class RunEnding : uint8_t {
  AnyInput,        // any key or button (a saver over the screen)
  AnyInputButF12,  // any key or button; F12 saves the frame instead (the Windows full screen)
  QuitKeys,        // q, Escape or a close request (a window of its own); F12 saves
  CloseOnly,       // a close request alone (XScreenSaver's window, a wallpaper)
};

struct RunOptions {
  ViewShape shape = ViewShape::Fit;
  KernelPath kernels = KernelPath::Auto;
  // Shortest time between frames on the host's microsecond clock; 0 where the
  // host's own clock paces (a compositor's frame callbacks, a present that waits).
  uint64_t framePeriodUs = 16666;
  // The most threads a screen is drawn with, the caller's counted; 1: the
  // caller's alone, without a pool.
  uint32_t maxThreads = 1;
  // Draw with as few threads as hold the frame rate; false: always maxThreads.
  bool adaptThreads = true;
  RunEnding ending = RunEnding::QuitKeys;
  bool fixedC = false;  // c stays `c` instead of following the path
  JuliaParameter c{};
  // The path started at seedMs of the host's counter (its phases drawn from
  // it), not at startRun's nowMs: a seed the user gave.
  bool seeded = false;
  uint32_t seedMs = 0;
};

// How a screen's finished index rows become the host's pixels. Called on the
// drawing threads, each call a disjoint piece: columns firstColumn ..
// firstColumn + columns - 1 of frame rows firstRow .. firstRow + rows - 1,
// read from `indices` (the screen's frame, row 0 at yMin, `pitch` bytes a row).
struct ScreenPixels {
  void (*convert)(void* context, const uint8_t* indices, uint32_t pitch, uint32_t firstRow, uint32_t rows,
                  uint32_t firstColumn, uint32_t columns) = nullptr;  // null: the indices are shown as they are
  void* context = nullptr;
};

// Memory the host gives a screen's index frame (a DIB's 8-bit bits, say),
// its pitch at least the width rounded up to 4 (pixels are drawn in groups of
// four); indices null: the run keeps the frame itself.
struct ScreenBuffer {
  uint8_t* indices = nullptr;
  uint32_t pitch = 0;
  bool bottomUp = false;  // the host shows row 0 (yMin) at the bottom
};

struct RunScreen {
  EngineState engine{};
  std::vector<uint8_t> ownFrame;  // the index frame where the host gives none
  uint8_t* indices = nullptr;     // the frame: height rows of pitch bytes, row 0 at yMin
  uint32_t pitch = 0;
  bool bottomUp = false;
  ScreenPixels pixels;
  JuliaParameter shownC{};  // the c of the frame last drawn
  bool shown = false;       // a frame has been drawn since the last reshape
};

// What a host does after an event.
enum class RunAnswer : uint8_t { None, End, Snapshot };

enum class RunEventKind : uint8_t { Key, ButtonPress, ButtonRelease, Motion, Wheel, Close };

// Keys the run and the explorer know; the host maps its own symbols to them.
enum class RunKey : uint8_t { Other, Escape, Q, F12, Space, Left, Right, Up, Down, PageUp, PageDown, Home,
                              Backspace, Plus, Minus, M, C, G, H, I, Tab };

struct RunEvent {
  RunEventKind kind = RunEventKind::Key;
  RunKey key = RunKey::Other;
  uint32_t button = 0;    // 1 left, 2 middle, 3 right
  int32_t x = 0, y = 0;   // the pointer in the screen's pixels, (0, 0) its top left
  int32_t wheel = 0;      // steps: positive away from the user (zoom in)
  uint32_t screen = 0;    // which of the host's screens
};

struct SaverRun {
  SaverSettings settings;  // the run's own copy
  RunOptions options;
  EngineParams params{};   // of the settings, for every screen
  uint32_t palette[PaletteSize] = {};
  ParameterPath path{};
  FrameSchedule schedule{};
  RenderPool* pool = nullptr;  // null: drawn on the calling thread
  ThreadChoice threads{};
  uint64_t frameStartUs = 0;
  uint64_t drawnNs = 0;  // the drawing of this frame's screens, on the pool's clock
  // Frames not measured: the first after a reshape touch new memory.
  uint32_t unmeasuredFrames = 0;
  // c held while the animation is paused: the path resumes from it, the time
  // spent paused left out.
  bool paused = false;
  uint32_t pausedAtMs = 0;
  uint32_t heldMs = 0;
  JuliaParameter lastC{};
  std::atomic<uint8_t> endRequested{0};
  std::atomic<uint8_t> snapshotWanted{0};
};

// The settings copied, the palette and the path (its phases seeded from nowMs)
// made, the schedule started at nowUs, the pool made for maxThreads (one thread
// where it cannot be). False only when nothing at all can draw (no memory).
bool startRun(SaverRun& run, const SaverSettings& settings, const RunOptions& options, uint32_t nowMs,
              uint64_t nowUs);

// The screen's view and frame for a width x height surface, into the host's
// buffer or one of its own; clears the frame. Nothing is drawn for a size of 0.
void reshapeScreen(SaverRun& run, RunScreen& screen, uint32_t width, uint32_t height,
                   const ScreenBuffer& buffer = ScreenBuffer{}, const ScreenPixels& pixels = ScreenPixels{});

// A screen without a frame of its own, for a host that draws it a band of
// rows at a time into memory of its own (drawScreenRows): its view alone.
void reshapeBandedScreen(SaverRun& run, RunScreen& screen, uint32_t width, uint32_t height);

// The screen shows this rectangle of the plane (a snapshot's, an address's),
// its spacings as setupView forms them, so a recorded rectangle gives back its
// frame; its next drawScreen shows it.
void showRectangle(RunScreen& screen, const PlaneRectangle& rectangle);

// c at nowMs of the host's millisecond counter (the path, a fixed c, or the c
// a pause holds); nowUs starts the frame's measured time.
JuliaParameter frameParameter(SaverRun& run, uint32_t nowMs, uint64_t nowUs);

// The screen's frame for c, its pixels converted inside the drawing threads.
void drawScreen(SaverRun& run, RunScreen& screen, JuliaParameter c);

// Rows firstRow .. firstRow + rows - 1 of the screen's frame for c, into
// `pixels` (row firstRow first, `pitch` bytes a row), as renderRowsPooled
// takes them: a window that starts at an even row and ends at a computed one
// (frameBandRows).
void drawScreenRows(SaverRun& run, const RunScreen& screen, JuliaParameter c, uint8_t* pixels, uint32_t pitch,
                    uint32_t firstRow, uint32_t rows);

// After the frame is presented, with the clock read then: the microseconds to
// wait before the next frame (0 where the host paces itself). Chooses the
// threads of the next frame from the time its drawing took.
uint64_t frameDone(SaverRun& run, uint64_t nowUs);

// A key, button, pointer or close event, by the run's end rule.
RunAnswer runEvent(SaverRun& run, const RunEvent& event);

// Whether the run should end (an event asked for it).
bool runEnding(const SaverRun& run);

// F12's request: true once per request, for the host to save shownFrame.
bool takeSnapshotRequest(SaverRun& run);
// The frame last drawn on the screen, with what it was drawn with. Valid while
// the screen is not reshaped or drawn again.
SnapshotFrame shownFrame(const SaverRun& run, const RunScreen& screen);

// Pauses or resumes the path at nowMs: c stays where it is, and the path goes
// on from it when resumed.
void pauseRun(SaverRun& run, bool paused, uint32_t nowMs);

// The pool released.
void stopRun(SaverRun& run);

// For a run whose settings change while it runs (the explorer's keys): the
// run's copy, parameters and palette replaced by those of `settings`; the path
// keeps its phases and start (its speeds and amplitudes follow the settings),
// the pause and a fixed c stay. Every screen is then set up again with
// refreshScreen before it is drawn.
void changeRunSettings(SaverRun& run, const SaverSettings& settings);

// The screen's engine state made again from the run's parameters at its size,
// its view the zoom's; its frame and buffer kept, but not counted as shown
// until it is drawn again.
void refreshScreen(SaverRun& run, RunScreen& screen);
