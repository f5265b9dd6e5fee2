#include "core/explorer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/animation.h"
#include "engine/model_info.h"
#include "gradient/gradient_presets.h"
#include "gradient/gradient_text.h"

namespace {

// The engine counts pixels in groups of four columns and derives odd rows from
// the rows about them: a pan by these keeps every pixel's neighbourhood, so the
// pixels already shown keep their values.
constexpr int32_t PanColumns = 4;
constexpr int32_t PanRows = 2;
// A right drag smaller than this (either way) zooms into nothing.
constexpr int32_t SmallestBox = 4;
// How far zooming out goes: this many times the start view's spacing.
constexpr double WidestOverStart = 16;
constexpr uint32_t LimitStep = 8;
constexpr uint32_t LeastLimit = 5;
constexpr uint32_t MostLimit = 255;
constexpr uint32_t LongStep = 10;  // PageUp and PageDown: steps of c at once
// The corner map: a third of the screen's shorter side, this far from its edges;
// on a screen too small for that, the whole screen.
constexpr uint32_t SmallestCornerMap = 48;
constexpr int32_t CornerMargin = 8;

const char* const HelpLines[] = {
    "wheel: zoom at the pointer   left drag: pan   right drag: zoom into the box",
    "+ -: zoom   Backspace: the view before   Home: the start view",
    "Space: pause   Left Right: step c along its path   PgUp PgDn: ten steps",
    "C: map of c (corner, full, off); click or drag on it: set c",
    "M: model   Up Down: iteration limit   G: gradient   F12: save   I: numbers   H: help   Q: quit",
};

void say(Explorer& ex, const char* text) {
  ex.message = text;
  ex.messageAtMs = ex.nowMs;
}

double cReach(const SaverRun& run) {
  double reach = std::fmax(std::fabs(run.path.ampRe), std::fabs(run.path.ampIm));
  if (run.options.fixedC) {
    reach = std::fmax(reach, std::fmax(std::fabs(run.options.c.re), std::fabs(run.options.c.im)));
  }
  return reach;
}

PlaneRectangle startRectangle(const SaverRun& run, uint32_t width, uint32_t height) {
  const ViewWindow v = setupView(run.params, width, height).view;
  return PlaneRectangle{v.xMin, v.xMax, v.yMin, v.yMax};
}

bool sameView(const ExploredView& a, const ExploredView& b) {
  return a.width == b.width && a.height == b.height && std::memcmp(&a.rect, &b.rect, sizeof a.rect) == 0;
}

void remember(Explorer& ex) {
  if (ex.history.size() == HistoryDepth) ex.history.erase(ex.history.begin());
  ex.history.push_back(ExplorerHistoryEntry{ex.view, ex.atStart});
}

// Goes to the change's view, saying where a limit held it back.
void moveTo(Explorer& ex, const ViewChange& change, bool remembered) {
  if (change.limit == ViewLimit::Deepest) say(ex, "the deepest view single precision resolves here");
  if (change.limit == ViewLimit::Widest) say(ex, "the widest view");
  if (sameView(change.view, ex.view)) return;
  if (remembered) remember(ex);
  ex.view = change.view;
  ex.atStart = false;
  ex.viewChanged = true;
}

// After c or its reach changed: a view finer than the new reach resolves is widened.
void holdViewToC(Explorer& ex, const SaverRun& run) {
  ex.limits.cReach = cReach(run);
  if (ex.view.width == 0 || ex.view.height == 0) return;
  moveTo(ex, heldToLimits(ex.view, ex.limits), false);
}

int32_t presetOf(const Gradient& g) {
  for (size_t i = 0; i < gradientPresetCount; ++i) {
    Gradient preset;
    std::string error;
    if (parseGradientText(gradientPresets[i].text, preset, error) && std::memcmp(&preset, &g, sizeof g) == 0) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

void makeMap(Explorer& ex, const SaverRun& run) {
  const PlaneRectangle region = parameterMapSquare(parameterMapHalfExtent(run.settings.model, run.path));
  ex.mapFrame = makeParameterMap(run.params, ex.mapBox.width, ex.mapBox.height, region);
  ex.mapStale = true;
}

void placeMap(Explorer& ex, const SaverRun& run) {
  ex.mapBox = mapPlacement(ex.map, ex.view.width, ex.view.height);
  if (ex.map != MapShown::Off) makeMap(ex, run);
}

bool inMap(const Explorer& ex, int32_t x, int32_t y) {
  if (ex.map == MapShown::Off) return false;
  const ScreenBox& b = ex.mapBox;
  return x >= b.x && y >= b.y && x < b.x + static_cast<int32_t>(b.width) && y < b.y + static_cast<int32_t>(b.height);
}

// c of the map's pixel under the pointer (the nearest one where the pointer
// left the map while dragging): held, the path paused.
void setCFromMap(Explorer& ex, SaverRun& run, int32_t x, int32_t y, uint32_t nowMs) {
  const ScreenBox& b = ex.mapBox;
  if (b.width == 0 || b.height == 0) return;
  const int32_t column = std::clamp(x - b.x, 0, static_cast<int32_t>(b.width) - 1);
  const int32_t row = std::clamp(y - b.y, 0, static_cast<int32_t>(b.height) - 1);
  run.options.c = mapPixelParameter(ex.mapFrame.engine, static_cast<uint32_t>(column), static_cast<uint32_t>(row));
  run.options.fixedC = true;
  pauseRun(run, true, nowMs);
  holdViewToC(ex, run);
}

// c moved along its path by deltaMs of path time (backwards where negative);
// a c set on the map goes back to the path, paused where it was.
void stepC(Explorer& ex, SaverRun& run, int64_t deltaMs, uint32_t nowMs) {
  if (run.options.fixedC) {
    run.options.fixedC = false;
    pauseRun(run, true, nowMs);
  }
  run.heldMs -= static_cast<uint32_t>(deltaMs);
  if (run.paused) run.lastC = animationAt(run.path, run.pausedAtMs - run.heldMs);
  holdViewToC(ex, run);
}

void goBack(Explorer& ex, const SaverRun& run) {
  if (ex.history.empty()) {
    say(ex, "no view before this one");
    return;
  }
  const ExplorerHistoryEntry entry = ex.history.back();
  ex.history.pop_back();
  ex.atStart = entry.atStart;
  if (entry.atStart) {
    ex.view.rect = startRectangle(run, ex.view.width, ex.view.height);
  } else if (entry.view.width != ex.view.width || entry.view.height != ex.view.height) {
    ex.view = resizedView(entry.view, ex.view.width, ex.view.height);
  } else {
    ex.view = entry.view;
  }
  ex.viewChanged = true;
  holdViewToC(ex, run);
}

void goHome(Explorer& ex, const SaverRun& run) {
  if (ex.atStart) return;
  remember(ex);
  ex.view.rect = startRectangle(run, ex.view.width, ex.view.height);
  ex.atStart = true;
  ex.viewChanged = true;
}

void zoomAtCentre(Explorer& ex, double factor) {
  moveTo(ex, zoomedAt(ex.view, ex.view.width / 2.0, ex.view.height / 2.0, factor, ex.limits), true);
}

bool explorerKey(Explorer& ex, SaverRun& run, RunKey key, uint32_t nowMs) {
  switch (key) {
    case RunKey::Plus: zoomAtCentre(ex, KeyZoom); return true;
    case RunKey::Minus: zoomAtCentre(ex, 1 / KeyZoom); return true;
    case RunKey::Backspace: goBack(ex, run); return true;
    case RunKey::Home: goHome(ex, run); return true;
    case RunKey::Space:
      if (run.options.fixedC) {
        run.options.fixedC = false;
        pauseRun(run, false, nowMs);
        holdViewToC(ex, run);
      } else {
        pauseRun(run, !run.paused, nowMs);
      }
      return true;
    case RunKey::Right: stepC(ex, run, StepMs, nowMs); return true;
    case RunKey::Left: stepC(ex, run, -static_cast<int64_t>(StepMs), nowMs); return true;
    case RunKey::PageUp: stepC(ex, run, LongStep * StepMs, nowMs); return true;
    case RunKey::PageDown: stepC(ex, run, -static_cast<int64_t>(LongStep * StepMs), nowMs); return true;
    case RunKey::M:
      ex.wanted.model = (ex.wanted.model + 1) % ModelCount;
      ex.settingsChanged = true;
      return true;
    case RunKey::Up:
    case RunKey::Down: {
      const uint32_t it = ex.wanted.it;
      ex.wanted.it = key == RunKey::Up ? std::min(MostLimit, it + LimitStep)
                                       : (it > LeastLimit + LimitStep ? it - LimitStep : LeastLimit);
      ex.settingsChanged = ex.settingsChanged || ex.wanted.it != it;
      return true;
    }
    case RunKey::G: {
      if (gradientPresetCount == 0) return true;
      ex.preset = (ex.preset + 1) % static_cast<int32_t>(gradientPresetCount);
      std::string error;
      Gradient g;
      if (parseGradientText(gradientPresets[ex.preset].text, g, error)) {
        ex.wanted.cols1 = g;
        ex.settingsChanged = true;
      }
      return true;
    }
    case RunKey::C:
      ex.map = ex.map == MapShown::Off ? MapShown::Corner : ex.map == MapShown::Corner ? MapShown::Full : MapShown::Off;
      if (ex.drag == ExplorerDrag::Map) ex.drag = ExplorerDrag::None;
      placeMap(ex, run);
      return true;
    case RunKey::H: ex.helpShown = !ex.helpShown; return true;
    case RunKey::I: ex.numbersShown = !ex.numbersShown; return true;
    default: return false;
  }
}

int32_t wholeSteps(int32_t d, int32_t step) {
  return static_cast<int32_t>(std::lround(static_cast<double>(d) / step)) * step;
}

void dragTo(Explorer& ex, SaverRun& run, int32_t x, int32_t y, uint32_t nowMs) {
  switch (ex.drag) {
    case ExplorerDrag::Pan: {
      const int32_t columns = wholeSteps(x - ex.pressX, PanColumns);
      const int32_t rows = wholeSteps(y - ex.pressY, PanRows);
      const ExploredView panned = pannedBy(ex.dragFrom, columns, rows, ex.limits);
      ex.dragMoved = ex.dragMoved || columns != 0 || rows != 0;
      moveTo(ex, heldToLimits(panned, ex.limits), false);
      break;
    }
    case ExplorerDrag::Map: setCFromMap(ex, run, x, y, nowMs); break;
    case ExplorerDrag::Box:
    case ExplorerDrag::None: break;
  }
}

void release(Explorer& ex) {
  if (ex.drag == ExplorerDrag::Pan && ex.dragMoved && !sameView(ex.dragFrom, ex.view)) {
    // One step back undoes the whole drag.
    const ExploredView now = ex.view;
    const bool nowAtStart = ex.atStart;
    ex.view = ex.dragFrom;
    ex.atStart = ex.dragFromStart;
    remember(ex);
    ex.view = now;
    ex.atStart = nowAtStart;
  }
  if (ex.drag == ExplorerDrag::Box && std::abs(ex.pointerX - ex.pressX) >= SmallestBox &&
      std::abs(ex.pointerY - ex.pressY) >= SmallestBox) {
    moveTo(ex, zoomedToBox(ex.view, ex.pressX, ex.pressY, ex.pointerX, ex.pointerY, ex.limits), true);
  }
  ex.drag = ExplorerDrag::None;
}

}  // namespace

ScreenBox mapPlacement(MapShown shown, uint32_t width, uint32_t height) {
  if (shown == MapShown::Off) return ScreenBox{};
  const uint32_t shorter = std::min(width, height);
  const uint32_t side = shorter / 3;
  if (shown == MapShown::Full || side < SmallestCornerMap) return ScreenBox{0, 0, width, height};
  return ScreenBox{static_cast<int32_t>(width - side) - CornerMargin, static_cast<int32_t>(height - side) - CornerMargin,
                   side, side};
}

void startExplorer(Explorer& ex, const SaverRun& run) {
  ex = Explorer{};
  ex.wanted = run.settings;
  ex.preset = presetOf(run.settings.cols1);
  ex.path = tracePath(run.path, run.settings.s_re, run.settings.s_im);
  ex.limits.cReach = cReach(run);
}

void explorerReshape(Explorer& ex, SaverRun& run, RunScreen& screen) {
  const uint32_t width = screen.engine.width, height = screen.engine.height;
  const ViewWindow& start = screen.engine.view;
  if (width > 0 && height > 0) {
    ex.limits.pixelRatio = static_cast<double>(start.dy) / start.dx;
    ex.limits.widestSpacing = WidestOverStart * start.dx;
  }
  ex.limits.cReach = cReach(run);
  if (ex.atStart || ex.view.width == 0 || ex.view.height == 0) {
    ex.view = ExploredView{PlaneRectangle{start.xMin, start.xMax, start.yMin, start.yMax}, width, height};
    ex.atStart = true;
  } else {
    ex.view = heldToLimits(resizedView(ex.view, width, height), ex.limits).view;
  }
  if (ex.drag != ExplorerDrag::None) ex.drag = ExplorerDrag::None;
  setViewRectangle(screen.engine, ex.view.rect.xMin, ex.view.rect.xMax, ex.view.rect.yMin, ex.view.rect.yMax);
  ex.viewChanged = false;
  placeMap(ex, run);
}

RunAnswer explorerEvent(Explorer& ex, SaverRun& run, const RunEvent& event, uint32_t nowMs) {
  ex.nowMs = nowMs;
  if (event.kind != RunEventKind::Wheel && event.kind != RunEventKind::Motion) ex.inWheelRun = false;
  switch (event.kind) {
    case RunEventKind::Key:
      if (explorerKey(ex, run, event.key, nowMs)) return RunAnswer::None;
      break;
    case RunEventKind::ButtonPress:
      ex.pointerX = ex.pressX = event.x;
      ex.pointerY = ex.pressY = event.y;
      if (event.button == 1 && inMap(ex, event.x, event.y)) {
        ex.drag = ExplorerDrag::Map;
        setCFromMap(ex, run, event.x, event.y, nowMs);
        return RunAnswer::None;
      }
      if (ex.map == MapShown::Full) return RunAnswer::None;
      if (event.button == 1 || event.button == 3) {
        ex.drag = event.button == 1 ? ExplorerDrag::Pan : ExplorerDrag::Box;
        ex.dragFrom = ex.view;
        ex.dragFromStart = ex.atStart;
        ex.dragMoved = false;
        return RunAnswer::None;
      }
      break;
    case RunEventKind::Motion:
      ex.pointerX = event.x;
      ex.pointerY = event.y;
      dragTo(ex, run, event.x, event.y, nowMs);
      return RunAnswer::None;
    case RunEventKind::ButtonRelease:
      if (ex.drag == ExplorerDrag::None) break;
      ex.pointerX = event.x;
      ex.pointerY = event.y;
      dragTo(ex, run, event.x, event.y, nowMs);
      release(ex);
      return RunAnswer::None;
    case RunEventKind::Wheel:
      if (event.wheel == 0 || ex.map == MapShown::Full || inMap(ex, event.x, event.y)) return RunAnswer::None;
      moveTo(ex, zoomedAt(ex.view, event.x, event.y, std::pow(WheelZoom, event.wheel), ex.limits), !ex.inWheelRun);
      ex.inWheelRun = true;
      return RunAnswer::None;
    case RunEventKind::Close: break;
  }
  return runEvent(run, event);
}

JuliaParameter explorerFrame(Explorer& ex, SaverRun& run, RunScreen& screen, uint32_t nowMs, uint64_t nowUs) {
  ex.nowMs = nowMs;
  if (ex.settingsChanged) {
    changeRunSettings(run, ex.wanted);
    refreshScreen(run, screen);
    ex.path = tracePath(run.path, run.settings.s_re, run.settings.s_im);
    ex.settingsChanged = false;
    ex.viewChanged = true;
    if (ex.map != MapShown::Off) makeMap(ex, run);
  }
  if (screen.engine.width != ex.view.width || screen.engine.height != ex.view.height) {
    explorerReshape(ex, run, screen);
  }
  if (ex.viewChanged) {
    const PlaneRectangle& r = ex.view.rect;
    setViewRectangle(screen.engine, r.xMin, r.xMax, r.yMin, r.yMax);
    ex.viewChanged = false;
  }
  const JuliaParameter c = frameParameter(run, nowMs, nowUs);
  if (ex.map != MapShown::Off && ex.mapStale) {
    drawParameterMap(ex.mapFrame, run.pool, 0);
    ex.mapStale = false;
  }
  if (!ex.message.empty() && nowMs - ex.messageAtMs > MessageMs) ex.message.clear();
  if (ex.framesCounted == 0 && ex.countSinceUs == 0) ex.countSinceUs = nowUs;
  ++ex.framesCounted;
  const uint64_t counted = nowUs - ex.countSinceUs;
  if (counted >= 500000) {
    ex.framesPerSecond = (ex.framesCounted - 1) * 1e6 / static_cast<double>(counted);
    ex.framesCounted = 1;
    ex.countSinceUs = nowUs;
  }
  return c;
}

std::vector<std::string> explorerText(const Explorer& ex, const SaverRun& run) {
  std::vector<std::string> lines;
  if (!ex.message.empty()) lines.push_back(ex.message);
  if (ex.helpShown) lines.insert(lines.end(), std::begin(HelpLines), std::end(HelpLines));
  if (!ex.helpShown && !ex.numbersShown) return lines;
  char text[160];
  const char* colors = ex.preset >= 0 ? gradientPresets[ex.preset].name : "the settings' own";
  std::snprintf(text, sizeof text, "model %u   limit %u   gradient %s", run.settings.model, run.settings.it, colors);
  lines.emplace_back(text);
  const char* how = run.options.fixedC ? "set on the map" : run.paused ? "paused" : "on its path";
  std::snprintf(text, sizeof text, "c %.9g %+.9g   %s", run.lastC.re, run.lastC.im, how);
  lines.emplace_back(text);
  const PlaneRectangle& r = ex.view.rect;
  std::snprintf(text, sizeof text, "centre %.17g %+.17g   width %.6g", (r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2,
                r.xMax - r.xMin);
  lines.emplace_back(text);
  std::snprintf(text, sizeof text, "%.1f frames a second", ex.framesPerSecond);
  lines.emplace_back(text);
  return lines;
}

ExplorerOverlay explorerOverlay(const Explorer& ex, const SaverRun& run) {
  ExplorerOverlay o;
  if (ex.map != MapShown::Off && ex.mapFrame.drawn) {
    o.map = &ex.mapFrame;
    o.mapBox = ex.mapBox;
    o.palette = run.palette;
    o.path.reserve(ex.path.points.size());
    for (const JuliaParameter& c : ex.path.points) {
      const MapPoint p = mapPointOf(ex.mapFrame.engine, c);
      o.path.push_back(ScreenPoint{ex.mapBox.x + p.x, ex.mapBox.y + p.y});
    }
    const MapPoint m = mapPointOf(ex.mapFrame.engine, run.lastC);
    o.markShown = m.x >= 0 && m.y >= 0 && m.x < ex.mapBox.width && m.y < ex.mapBox.height;
    o.mark = ScreenPoint{ex.mapBox.x + m.x, ex.mapBox.y + m.y};
  }
  if (ex.drag == ExplorerDrag::Box) {
    o.boxShown = true;
    o.box = ScreenBox{std::min(ex.pressX, ex.pointerX), std::min(ex.pressY, ex.pointerY),
                      static_cast<uint32_t>(std::abs(ex.pointerX - ex.pressX)) + 1,
                      static_cast<uint32_t>(std::abs(ex.pointerY - ex.pressY)) + 1};
  }
  o.lines = explorerText(ex, run);
  return o;
}
