#include "core/saver_run.h"

#include <cstring>

#include "core/animation.h"
#include "core/engine_params.h"
#include "core/frame_palette.h"
#include "engine/worker_threads.h"

namespace {

// The first frames of a new size fault their memory in; their time says
// nothing of what the frames after them cost.
constexpr uint32_t FramesUnmeasuredAfterReshape = 2;

void convertPieces(void* context, const uint8_t* pixels, uint32_t pitch, uint32_t firstRow, uint32_t rows,
                   uint32_t firstColumn, uint32_t columns) {
  const ScreenPixels& p = *static_cast<const ScreenPixels*>(context);
  p.convert(p.context, pixels, pitch, firstRow, rows, firstColumn, columns);
}

bool keyEnds(RunEnding ending, RunKey key) {
  switch (ending) {
    case RunEnding::AnyInput: return true;
    case RunEnding::AnyInputButF12: return key != RunKey::F12;
    case RunEnding::QuitKeys: return key == RunKey::Q || key == RunKey::Escape;
    case RunEnding::CloseOnly: return false;
  }
  return false;
}

bool f12Saves(RunEnding ending) { return ending == RunEnding::AnyInputButF12 || ending == RunEnding::QuitKeys; }

}  // namespace

bool startRun(SaverRun& run, const SaverSettings& settings, const RunOptions& options, uint32_t nowMs,
              uint64_t nowUs) {
  run.settings = settings;
  run.options = options;
  run.params = engineParamsFrom(run.settings, options.shape, options.kernels);
  framePalette(run.palette, run.settings);
  // The speeds and amplitudes do not depend on the size a view is set up for.
  run.path = startAnimation(setupView(run.params, 1, 1), options.seeded ? options.seedMs : nowMs);
  run.schedule = startFrameSchedule(options.framePeriodUs, nowUs);
  run.frameStartUs = nowUs;
  run.paused = false;
  run.heldMs = 0;
  run.lastC = JuliaParameter{};
  run.endRequested = 0;
  run.snapshotWanted = 0;
  const uint32_t most = options.maxThreads > 0 ? options.maxThreads : 1;
  run.pool = createRenderPool(most);
  if (run.pool == nullptr && most > 1) run.pool = createRenderPool(1);
  if (run.pool == nullptr) return false;
  run.threads = startThreadChoice(renderPoolThreads(*run.pool));
  if (!options.adaptThreads) run.threads.threads = run.threads.most;
  return true;
}

void reshapeScreen(SaverRun& run, RunScreen& screen, uint32_t width, uint32_t height, const ScreenBuffer& buffer,
                   const ScreenPixels& pixels) {
  screen.engine = setupView(run.params, width, height);
  run.unmeasuredFrames = FramesUnmeasuredAfterReshape;
  screen.pixels = pixels;
  screen.shown = false;
  if (buffer.indices != nullptr) {
    screen.ownFrame.clear();
    screen.ownFrame.shrink_to_fit();
    screen.indices = buffer.indices;
    screen.pitch = buffer.pitch;
    screen.bottomUp = buffer.bottomUp;
    for (uint32_t y = 0; y < height; ++y) std::memset(screen.indices + static_cast<size_t>(y) * screen.pitch, 0, width);
  } else {
    screen.pitch = (width + 3) / 4 * 4;
    screen.ownFrame.assign(static_cast<size_t>(screen.pitch) * height, 0);
    screen.indices = screen.ownFrame.data();
    screen.bottomUp = false;
  }
}

void reshapeBandedScreen(SaverRun& run, RunScreen& screen, uint32_t width, uint32_t height) {
  screen.engine = setupView(run.params, width, height);
  screen.ownFrame.clear();
  screen.ownFrame.shrink_to_fit();
  screen.indices = nullptr;
  screen.pitch = 0;
  screen.pixels = ScreenPixels{};
  screen.shown = false;
  run.unmeasuredFrames = FramesUnmeasuredAfterReshape;
}

void showRectangle(RunScreen& screen, const PlaneRectangle& r) {
  setViewRectangle(screen.engine, r.xMin, r.xMax, r.yMin, r.yMax);
  screen.shown = false;
}

JuliaParameter frameParameter(SaverRun& run, uint32_t nowMs, uint64_t nowUs) {
  run.frameStartUs = nowUs;
  run.drawnNs = 0;
  if (run.options.fixedC) {
    run.lastC = run.options.c;
  } else if (!run.paused) {
    run.lastC = animationAt(run.path, nowMs - run.heldMs);
  }
  return run.lastC;
}

void drawScreen(SaverRun& run, RunScreen& screen, JuliaParameter c) {
  if (screen.indices == nullptr || screen.engine.width == 0 || screen.engine.height == 0) return;
  const RowSink sink{convertPieces, &screen.pixels};
  const uint64_t startNs = workerClockNanoseconds();
  renderFrameOn(*run.pool, screen.engine, screen.indices, screen.pitch, c.re, c.im, run.threads.threads,
                screen.pixels.convert != nullptr ? &sink : nullptr);
  run.drawnNs += workerClockNanoseconds() - startNs;
  screen.shownC = c;
  screen.shown = true;
}

void drawScreenRows(SaverRun& run, const RunScreen& screen, JuliaParameter c, uint8_t* pixels, uint32_t pitch,
                    uint32_t firstRow, uint32_t rows) {
  const uint64_t startNs = workerClockNanoseconds();
  renderRowsPooled(*run.pool, screen.engine, pixels, pitch, c.re, c.im, firstRow, rows);
  run.drawnNs += workerClockNanoseconds() - startNs;
}

uint64_t frameDone(SaverRun& run, uint64_t nowUs) {
  if (run.unmeasuredFrames > 0) {
    --run.unmeasuredFrames;
  } else if (run.options.adaptThreads) {
    chooseThreads(run.threads, run.drawnNs / 1000, run.options.framePeriodUs);
  }
  if (run.options.framePeriodUs == 0) return 0;
  return waitBeforeNextFrame(run.schedule, nowUs);
}

RunAnswer runEvent(SaverRun& run, const RunEvent& event) {
  const RunEnding ending = run.options.ending;
  switch (event.kind) {
    case RunEventKind::Close:
      run.endRequested = 1;
      return RunAnswer::End;
    case RunEventKind::Key:
      if (event.key == RunKey::F12 && f12Saves(ending)) {
        run.snapshotWanted = 1;
        return RunAnswer::Snapshot;
      }
      if (keyEnds(ending, event.key)) {
        run.endRequested = 1;
        return RunAnswer::End;
      }
      return RunAnswer::None;
    case RunEventKind::ButtonPress:
      if (ending == RunEnding::AnyInput || ending == RunEnding::AnyInputButF12) {
        run.endRequested = 1;
        return RunAnswer::End;
      }
      return RunAnswer::None;
    case RunEventKind::ButtonRelease:
    case RunEventKind::Motion:
    case RunEventKind::Wheel: return RunAnswer::None;
  }
  return RunAnswer::None;
}

bool runEnding(const SaverRun& run) { return run.endRequested.load() != 0; }

bool takeSnapshotRequest(SaverRun& run) { return run.snapshotWanted.exchange(0) != 0; }

SnapshotFrame shownFrame(const SaverRun& run, const RunScreen& screen) {
  return SnapshotFrame{.cRe = screen.shownC.re,
                       .cIm = screen.shownC.im,
                       .view = screen.engine.view,
                       .model = run.settings.model,
                       .it = run.settings.it,
                       .gradient = &run.settings.cols1,
                       .pixels = screen.shown ? screen.indices : nullptr,
                       .width = screen.engine.width,
                       .height = screen.engine.height,
                       .pitch = screen.pitch,
                       .bottomUp = screen.bottomUp,
                       .palette = run.palette};
}

void pauseRun(SaverRun& run, bool paused, uint32_t nowMs) {
  if (paused == run.paused) return;
  if (paused) {
    run.pausedAtMs = nowMs;
  } else {
    run.heldMs += nowMs - run.pausedAtMs;
  }
  run.paused = paused;
}

void stopRun(SaverRun& run) {
  destroyRenderPool(run.pool);
  run.pool = nullptr;
}

void changeRunSettings(SaverRun& run, const SaverSettings& settings) {
  run.settings = settings;
  run.params = engineParamsFrom(run.settings, run.options.shape, run.options.kernels);
  framePalette(run.palette, run.settings);
  const ParameterPath moved = setupView(run.params, 1, 1).path;
  run.path.speedRe = moved.speedRe;
  run.path.speedIm = moved.speedIm;
  run.path.ampRe = moved.ampRe;
  run.path.ampIm = moved.ampIm;
}

void refreshScreen(SaverRun& run, RunScreen& screen) {
  screen.engine = setupView(run.params, screen.engine.width, screen.engine.height);
  screen.shown = false;
}
