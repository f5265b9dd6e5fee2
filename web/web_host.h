#pragma once
// The page's host on the saver run: one canvas as one screen, its pixels in
// RGBA for the canvas, converted by the drawing threads. The page's script
// calls the functions of web_exports.cpp, which come here. Platform-free apart
// from what the page passes in (its clocks, the canvas size, the bytes of
// files the user gave it).
#include <cstdint>
#include <string>
#include <vector>

#include "core/saver_run.h"
#include "core/snapshot_record.h"
#include "web/page_state.h"

struct WebHost {
  PageState state;
  SaverRun run;
  RunScreen screen;
  bool running = false;
  uint32_t mostThreads = 1;   // the page's threads (workers and its own)
  uint32_t width = 0, height = 0;
  uint32_t rgbaPalette[256] = {};  // the run's palette as canvas pixels (R, G, B, A bytes)
  std::vector<uint32_t> rgba;      // the canvas, row 0 (yMin) at the top
  uint8_t record[SnapshotMaxSize] = {};
  uint32_t recordSize = 0;
  std::string text;     // the last text asked for (fragment, gradient)
  std::string message;  // why the last call failed
};

// The run (re)started on `state` at the page's ms counter nowMs (the seed plus
// the time since the page started), with at most `threads` threads.
bool startWebRun(WebHost& host, const PageState& state, uint32_t threads, uint32_t nowMs, uint64_t nowUs);
void stopWebRun(WebHost& host);

// The canvas at width x height; the view rectangle of the state fitted to it.
void reshapeWebScreen(WebHost& host, uint32_t width, uint32_t height);

// Draws the frame of nowMs into host.rgba.
void drawWebFrame(WebHost& host, uint32_t nowMs, uint64_t nowUs);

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
