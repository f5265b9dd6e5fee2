/*
 * Turns each mode's needs into RunOptions and starts runs with them. The full-screen options allow
 * up to one thread per processor and adapt the number; the preview's fix it at one.
 */
#include "windows/mode_run.h"

#include <windows.h>

#include "windows/clocks.h"

uint32_t processorCount() {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  // At least 1, so a run's thread limit is never zero.
  return system.dwNumberOfProcessors > 0 ? system.dwNumberOfProcessors : 1;
}

RunOptions fullScreenRunOptions(ViewShape shape, uint64_t framePeriodUs) {
  RunOptions options;
  options.shape = shape;
  options.framePeriodUs = framePeriodUs;
  options.maxThreads = processorCount();
  options.adaptThreads = true;
  options.ending = RunEnding::AnyInputButF12;
  return options;
}

RunOptions previewRunOptions() {
  RunOptions options;
  options.shape = ViewShape::Fit;
  options.framePeriodUs = FramePeriodUs;
  options.maxThreads = 1;
  options.adaptThreads = false;
  options.ending = RunEnding::CloseOnly;
  return options;
}

bool startModeRun(SaverRun& run, const SaverSettings& settings, const RunOptions& options) {
  // Read before startRun and set again after it, so the request survives whatever startRun does to
  // the flag, even when the start fails.
  const bool snapshotPending = run.snapshotWanted.load() != 0;
  const bool started = startRun(run, settings, options, animationClockMs(), frameClockUs());
  if (snapshotPending) run.snapshotWanted = 1;
  return started;
}
