/*
 * Runs the saver for one canvas and keeps a PageState in step with what the explorer does to it.
 * startWebRun replaces the run and its palette, reshapeWebScreen sizes the buffers and ties
 * toCanvas to the screen, and drawWebFrame advances the explorer, draws into host.rgba and lays
 * any overlay over a copy. Changes from events and frames flow back through takeExplorerState,
 * which raises stateVersion for the page. The two file readers fill a PageState and start nothing;
 * their caller passes it to startWebRun.
 */
#include "web/web_host.h"

#include <cstring>

#include "core/animation.h"
#include "core/snapshot_reader.h"
#include "engine/model_info.h"
#include "gradient/gradient_input.h"
#include "ui/explorer_overlay.h"

namespace {

// Palette indices to canvas pixels, on the drawing threads: each call a piece
// of rows and columns no other thread touches.
void toCanvas(void* context, const uint8_t* indices, uint32_t pitch, uint32_t firstRow, uint32_t rows,
              uint32_t firstColumn, uint32_t columns) {
  WebHost& host = *static_cast<WebHost*>(context);
  const uint32_t* palette = host.rgbaPalette;
  for (uint32_t r = firstRow; r < firstRow + rows; ++r) {
    // Rows and columns count from the corner of the whole picture, so both offsets do too; the
    // source steps by pitch, the target by the canvas width.
    const uint8_t* from = indices + static_cast<size_t>(r) * pitch + firstColumn;
    uint32_t* to = host.rgba.data() + static_cast<size_t>(r) * host.width + firstColumn;
    for (uint32_t k = 0; k < columns; ++k) to[k] = palette[from[k]];
  }
}

// 0x00RRGGBB to the bytes R, G, B, 255 of a little-endian word.
uint32_t canvasPixel(uint32_t rgb) {
  // 0x00112233 becomes 0xFF332211, which lies in memory as 11 22 33 FF.
  return 0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
}

// Canvas pixels (R, G, B, A bytes) to ui/'s 0x00RRGGBB and back.
uint32_t canvasToRgb(uint32_t p) { return (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu); }

bool sameExploredView(const ExploredView& a, const ExploredView& b) {
  // The rectangles are compared bit for bit, so the smallest move counts as one.
  return a.width == b.width && a.height == b.height && std::memcmp(&a.rect, &b.rect, sizeof a.rect) == 0;
}

bool sameSettings(const SaverSettings& a, const SaverSettings& b) {
  return a.model == b.model && a.it == b.it && a.zoom == b.zoom && a.s_re == b.s_re && a.s_im == b.s_im &&
         a.a_re == b.a_re && a.a_im == b.a_im && std::memcmp(&a.cols1, &b.cols1, sizeof a.cols1) == 0;
}

// What the explorer changed, into the state the address shows: the view once
// it moved (none at the start view), c set on the map, the keys' settings.
void takeExplorerState(WebHost& host) {
  const Explorer& ex = host.explorer;
  PageState s = host.state;
  bool changed = false;
  // Compared with the view last taken, not with s.view: the state may hold the address's rectangle
  // while the explorer holds it fitted to the canvas, and that difference is no move.
  if (!sameExploredView(ex.view, host.syncedView) || ex.atStart != host.syncedAtStart) {
    host.syncedView = ex.view;
    host.syncedAtStart = ex.atStart;
    host.viewIsState = false;
    s.hasView = !ex.atStart;
    if (s.hasView) s.view = ex.view.rect;
    changed = true;
  }
  const RunOptions& o = host.run.options;
  // The value of c counts only while it is fixed; once released, s.c keeps the last fixed value.
  if (o.fixedC != s.fixedC || (o.fixedC && (o.c.re != s.c.re || o.c.im != s.c.im))) {
    s.fixedC = o.fixedC;
    if (o.fixedC) s.c = o.c;
    changed = true;
  }
  if (!sameSettings(host.run.settings, s.settings)) {
    s.settings = host.run.settings;
    changed = true;
  }
  if (!changed) return;
  // The state is replaced once, so several changes found in one call raise the version by one.
  host.state = s;
  ++host.stateVersion;
}

// The frame with the overlay over it, in host.shown.
const uint32_t* withOverlay(WebHost& host, const ExplorerOverlay& overlay) {
  const size_t count = host.rgba.size();
  host.shown.resize(count);
  host.overlayCanvas.resize(count);
  // host.rgba is only read here, because web_frame_pixels hands it out as the frame without the
  // overlay.
  for (size_t i = 0; i < count; ++i) host.overlayCanvas[i] = canvasToRgb(host.rgba[i]);
  Canvas canvas{host.overlayCanvas.data(), host.width, host.height, host.width};
  drawExplorerOverlay(canvas, overlay);
  for (size_t i = 0; i < count; ++i) host.shown[i] = canvasPixel(host.overlayCanvas[i]);
  return host.shown.data();
}

}  // namespace

bool startWebRun(WebHost& host, const PageState& state, uint32_t threads, uint32_t nowMs, uint64_t nowUs) {
  // What the explorer shows beside the picture stays from run to run, and a pause.
  const MapShown map = host.explorer.map;
  const bool help = host.explorer.helpShown, numbers = host.explorer.numbersShown;
  const bool paused = host.running && host.run.paused;
  // This clears host.running, so the pause has to be read before it.
  stopWebRun(host);
  host.state = state;
  host.mostThreads = threads == 0 ? 1 : threads;
  RunOptions options;
  options.shape = ViewShape::Fit;
  // requestAnimationFrame paces the page.
  options.framePeriodUs = 0;
  // With 8 threads at most, a state asking for 4 gets 4, one asking for 12 gets 8, and 0 gives 8
  // as the ceiling to adapt under.
  options.maxThreads = state.threads != 0 && state.threads < host.mostThreads ? state.threads : host.mostThreads;
  // Threads asked for by name draw every frame; else as few as hold the rate.
  options.adaptThreads = state.threads == 0;
  options.ending = RunEnding::CloseOnly;
  options.fixedC = state.fixedC;
  options.c = state.c;
  // The path's phases come from the seed, whatever the page's clock says.
  options.seeded = true;
  options.seedMs = state.seed;
  if (!startRun(host.run, state.settings, options, nowMs, nowUs)) {
    host.message = "out of memory";
    return false;
  }
  // toCanvas reads this table, so it must be converted from the new run's palette before the first
  // frame is drawn.
  for (int i = 0; i < 256; ++i) host.rgbaPalette[i] = canvasPixel(host.run.palette[i]);
  if (paused) pauseRun(host.run, true, nowMs);
  startExplorer(host.explorer, host.run);
  // Put back after startExplorer, so that its setup cannot overwrite them.
  host.explorer.map = map;
  host.explorer.helpShown = help;
  host.explorer.numbersShown = numbers;
  // Both flags must be set before reshapeWebScreen, which returns early without a run and chooses
  // the view by viewIsState. While the canvas has no size yet, a later web_reshape does that work.
  host.viewIsState = state.hasView;
  host.running = true;
  if (host.width != 0 && host.height != 0) reshapeWebScreen(host, host.width, host.height);
  return true;
}

void stopWebRun(WebHost& host) {
  if (!host.running) return;
  stopRun(host.run);
  host.running = false;
}

void reshapeWebScreen(WebHost& host, uint32_t width, uint32_t height) {
  host.width = width;
  host.height = height;
  // Done even without a run, so drawWebFrame has opaque black pixels of the right size to return.
  host.rgba.assign(static_cast<size_t>(width) * height, 0xFF000000u);
  if (!host.running) return;
  // The screen keeps the host's address for toCanvas, so the host must not move while the screen
  // is in use.
  reshapeScreen(host.run, host.screen, width, height, ScreenBuffer{}, ScreenPixels{toCanvas, &host});
  Explorer& ex = host.explorer;
  explorerReshape(ex, host.run, host.screen);
  if (host.viewIsState && width != 0 && height != 0) {
    // The address's rectangle, fitted as vorlith-render --snapshot fits it.
    const PlaneRectangle shown = fitRectangle(host.state.view, width, height);
    ex.view = ExploredView{shown, width, height};
    ex.atStart = false;
    showRectangle(host.screen, shown);
    // Marked as already taken: otherwise the next takeExplorerState would see a move, write the
    // fitted rectangle over the address's and end viewIsState.
    host.syncedView = ex.view;
    host.syncedAtStart = false;
  } else {
    takeExplorerState(host);
  }
}

const uint32_t* drawWebFrame(WebHost& host, uint32_t nowMs, uint64_t nowUs) {
  if (!host.running) return host.rgba.data();
  // Read before explorerFrame and acted on after it, so the palette is converted from what that
  // call leaves in the run, yet before drawScreen needs it.
  const bool settingsWanted = host.explorer.settingsChanged;
  const JuliaParameter c = explorerFrame(host.explorer, host.run, host.screen, nowMs, nowUs);
  if (settingsWanted) {
    for (int i = 0; i < 256; ++i) host.rgbaPalette[i] = canvasPixel(host.run.palette[i]);
    takeExplorerState(host);
  }
  drawScreen(host.run, host.screen, c);
  frameDone(host.run, nowUs);
  if (host.overlayHidden || host.width == 0 || host.height == 0) return host.rgba.data();
  const ExplorerOverlay overlay = explorerOverlay(host.explorer, host.run);
  // With nothing to lay over the picture, both conversions of the whole frame are saved.
  if (overlay.map == nullptr && !overlay.boxShown && overlay.lines.empty()) return host.rgba.data();
  return withOverlay(host, overlay);
}

RunAnswer webEvent(WebHost& host, const RunEvent& event, uint32_t nowMs) {
  if (!host.running) return RunAnswer::None;
  const RunAnswer answer = explorerEvent(host.explorer, host.run, event, nowMs);
  // Called whatever the answer was; when nothing changed it returns without raising the version.
  takeExplorerState(host);
  return answer;
}

bool webFramesStill(const WebHost& host, uint32_t nowMs) {
  if (!host.running) return true;
  if (!host.run.paused && !host.run.options.fixedC) return false;
  const Explorer& ex = host.explorer;
  // A message on show does not change the frame. Once it is older than MessageMs but not yet
  // empty, the answer turns false, so that the page draws again and the message can go.
  return ex.message.empty() || nowMs - ex.messageAtMs <= MessageMs;
}

bool buildShownRecord(WebHost& host) {
  if (!host.running || !host.screen.shown) {
    host.message = "no frame has been drawn yet";
    return false;
  }
  const SnapshotFrame frame = shownFrame(host.run, host.screen);
  const SnapshotLayout layout = buildSnapshotRecord(host.record, frame.cRe, frame.cIm, modelInfo(frame.model), frame.it,
                                                    frame.view, *frame.gradient);
  // web_snapshot_size reads this, so web_snapshot has to be called first. host.record is shared
  // with web_gradient_record, which overwrites the bytes.
  host.recordSize = layout.size;
  return true;
}

bool stateFromSnapshot(WebHost& host, const uint8_t* bytes, size_t size, PageState& out) {
  SnapshotContents contents;
  std::string why;
  if (size > SnapshotMaxSize) {
    host.message = "longer than any snapshot file";
    return false;
  }
  if (!readSnapshotRecord(bytes, size, contents, why)) {
    host.message = why;
    return false;
  }
  PageState s = out;
  s.settings.model = contents.model;
  s.settings.it = contents.it;
  s.settings.cols1 = contents.gradient;
  // A snapshot holds a single c, so it is fixed; a moving c would leave the picture at once.
  s.fixedC = true;
  s.c = JuliaParameter{contents.cRe, contents.cIm};
  s.hasView = true;
  s.view = PlaneRectangle{contents.xMin, contents.xMax, contents.yMin, contents.yMax};
  out = s;
  return true;
}

bool stateWithGradientFile(WebHost& host, const uint8_t* bytes, size_t size, PageState& out) {
  if (size > GradientFileLimit) {
    host.message = "longer than " + std::to_string(GradientFileLimit) + " bytes, the most a gradient file holds";
    return false;
  }
  // Read into a local, so a file that fails halfway leaves `out` as it was.
  Gradient g;
  std::string why;
  if (!readGradientFile(bytes, size, g, why)) {
    host.message = why;
    return false;
  }
  out.settings.cols1 = g;
  return true;
}
