#pragma once
// The page's host on the saver run: one canvas as one screen, its pixels in
// RGBA for the canvas, converted by the drawing threads. The page's script
// calls the functions of web_exports.cpp, which come here. Platform-free apart
// from what the page passes in (its clocks, the canvas size, the bytes of
// files the user gave it).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/explorer.h"
#include "core/saver_run.h"
#include "core/snapshot_record.h"
#include "web/page_state.h"
#include "web/web_settings.h"

struct WebHost {
  PageState state;
  SaverRun run;
  RunScreen screen;
  Explorer explorer;  // the page is the explorer on its run
  bool running = false;
  // The view shown is the state's rectangle fitted to the canvas, as the
  // address gave it: a resize fits it again. The first move of the explorer
  // ends that; its views are written to the state from then on.
  bool viewIsState = false;
  ExploredView syncedView;  // the explorer's view the state last took
  bool syncedAtStart = true;
  uint32_t stateVersion = 0;  // counts changes of `state` the explorer made
  bool overlayHidden = false;  // the saver in full screen shows the picture alone
  uint32_t mostThreads = 1;   // the page's threads (workers and its own)
  uint32_t width = 0, height = 0;
  uint32_t rgbaPalette[256] = {};  // the run's palette as canvas pixels (R, G, B, A bytes)
  std::vector<uint32_t> rgba;      // the frame, row 0 (yMin) at the top: what F12 saves
  std::vector<uint32_t> shown;     // the frame with the explorer's overlay, where it has one
  std::vector<uint32_t> overlayCanvas;  // the same as 0x00RRGGBB, for ui/'s canvas
  uint8_t record[SnapshotMaxSize] = {};
  uint32_t recordSize = 0;
  std::unique_ptr<WebSettingsWindow> settingsWindow;  // while the page shows it
  int32_t where[4] = {};  // the last rectangle asked for (tests)
  std::string text;     // the last text asked for (fragment, gradient)
  std::string message;  // why the last call failed
};

// The run (re)started on `state` at the page's ms counter nowMs (the seed plus
// the time since the page started), with at most `threads` threads.
bool startWebRun(WebHost& host, const PageState& state, uint32_t threads, uint32_t nowMs, uint64_t nowUs);
void stopWebRun(WebHost& host);

// The canvas at width x height; the view rectangle of the state fitted to it.
void reshapeWebScreen(WebHost& host, uint32_t width, uint32_t height);

// Draws the frame of nowMs into host.rgba, and the explorer's overlay over a
// copy; returns the pixels to present (host.rgba where nothing is over it).
const uint32_t* drawWebFrame(WebHost& host, uint32_t nowMs, uint64_t nowUs);

// An event of the canvas through the explorer, its view, c and settings
// written to the state.
RunAnswer webEvent(WebHost& host, const RunEvent& event, uint32_t nowMs);

// Whether frames stay the same until an event comes: c held (paused or fixed)
// and no message of the explorer about to go.
bool webFramesStill(const WebHost& host, uint32_t nowMs);

// The .kwv record of the frame last drawn into host.record; false before the
// first frame.
bool buildShownRecord(WebHost& host);

// The state of a snapshot file's bytes: its c fixed, model, limit, view and
// gradient, the other settings kept. False with host.message (the reason, to
// follow "NAME is not a snapshot: ") and nothing changed on a damaged file.
bool stateFromSnapshot(WebHost& host, const uint8_t* bytes, size_t size, PageState& out);

// The gradient of a file's bytes (text or a 2060-byte record) into `out`'s
// settings. False with host.message (to follow "NAME: ") and nothing changed.
bool stateWithGradientFile(WebHost& host, const uint8_t* bytes, size_t size, PageState& out);
