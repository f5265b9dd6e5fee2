// vorlith-render: reads its options (and a snapshot or gradient file), starts
// saver runs (core/saver_run.h) with those settings, draws their screens and
// writes the frames as raw bytes, pictures, clips or a palette listing.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/frame_palette.h"
#include "core/saver_run.h"
#include "engine/render_pool.h"
#include "engine/view.h"
#include "tools/render/frames_in_flight.h"
#include "tools/render/gradient_run.h"
#include "tools/render/interrupted_run.h"
#include "tools/render/map_output.h"
#include "tools/render/output_file.h"
#include "tools/render/progress.h"
#include "tools/render/render_inputs.h"
#include "tools/render/render_options.h"
#include "tools/render/render_outputs.h"
#include "tools/render/video_library.h"

namespace {

constexpr int ExitWriteFailed = 1;
constexpr int ExitBadInput = 2;
// Frames no clip takes that are larger than this are rendered a band of rows
// at a time into about this much memory; smaller ones are drawn whole.
constexpr size_t BandBytes = size_t{16} << 20;
// Fewer pixels than this a thread are not worth waking a thread for.
constexpr size_t PixelsPerThread = 16384;

int fail(int code, const std::string& message) {
  // A write that found its pipe's reader gone ends the run as a pipeline's writer ends, in silence.
  endIfReaderGone();
  std::fprintf(stderr, "vorlith-render: %s\n", message.c_str());
  return code;
}

bool printPalette(const uint32_t* palette, uint32_t it) {
  errno = 0;
  for (uint32_t i = 0; i <= it; ++i) std::printf("0x%06X\n", palette[i]);
  return std::fflush(stdout) == 0;
}

// Frames too large to hold a few of, for the raw and RGB outputs and the
// picture: every frame for the raw and RGB outputs, else the last alone, a
// band of rows at a time on the run's threads, so a frame of any size takes
// bounded memory.
bool renderInBands(const RenderOptions& o, const RenderInputs& in, uint32_t first, uint32_t threads, Outputs& out,
                   std::string& error) {
  SaverRun run;
  if (!startRenderRun(run, o, in, threads)) {
    error = "out of memory";
    return false;
  }
  RunScreen screen;
  reshapeBandedScreen(run, screen, o.width, o.height);
  shapeRenderView(o, in, screen);
  const uint32_t pitch = (o.width + 3) / 4 * 4;
  size_t band = BandBytes / pitch;
  if (band >= o.height) band = o.height;
  band = band < 2 ? 2 : band & ~size_t{1};
  const uint32_t bandRows = static_cast<uint32_t>(band);
  std::vector<uint8_t> rows(static_cast<size_t>(pitch) * (bandRows + 1));
  const bool byFrame = o.frames - first > 1;
  Progress progress;
  if (byFrame) {
    startProgress(progress, o.quiet, "frames", o.frames - first);
  } else {
    startProgress(progress, o.quiet, "rows", o.height);
  }
  bool ok = true;
  for (uint32_t f = first; ok && f < o.frames; ++f) {
    const JuliaParameter c = frameParameter(run, frameMs(o, f), 0);
    for (uint32_t top = 0; ok && top < o.height; top += bandRows) {
      drawScreenRows(run, screen, c, rows.data(), pitch, top, frameBandRows(o.height, top, bandRows));
      const uint32_t keep = o.height - top < bandRows ? o.height - top : bandRows;
      ok = writeFrameRows(out, rows.data(), pitch, keep, f + 1 == o.frames, error);
      if (ok && !byFrame) advanceProgress(progress, top + keep);
    }
    if (ok && byFrame) advanceProgress(progress, f - first + 1);
  }
  endProgress(progress);
  stopRun(run);
  return ok;
}

uint32_t threadCount(const RenderOptions& o) {
  if (o.threads != 0) return o.threads;
  const uint32_t cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

// A small frame gets no more threads than its pixels keep busy, `frames` of
// them as many as they keep busy together.
uint32_t busyThreads(const RenderOptions& o, uint32_t frames) {
  const uint32_t threads = threadCount(o);
  const size_t pixels = static_cast<size_t>(o.width) * o.height;
  const size_t busy = (pixels + PixelsPerThread - 1) / PixelsPerThread * frames;
  return busy < threads ? static_cast<uint32_t>(busy) : threads;
}

// Every frame an output takes (the last alone for the picture).
bool renderFrames(const RenderOptions& o, const RenderInputs& in, Outputs& out, std::string& error) {
  const uint32_t first = takesEveryFrame(out) ? 0 : o.frames - 1;
  const uint32_t frames = o.frames - first;
  const uint32_t threads = busyThreads(o, frames);
  const size_t frameBytes = static_cast<size_t>((o.width + 3) / 4 * 4) * o.height;
  if (!takesWholeFrames(out) && frameBytes > BandBytes) return renderInBands(o, in, first, threads, out, error);
  Progress progress;
  // One frame shows no progress: its rows are not written one by one.
  startProgress(progress, o.quiet || frames == 1, "frames", frames);
  const bool ok = renderFramesInFlight(o, in, out, first, threads, progress, error);
  endProgress(progress);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  RenderOptions o;
  std::string error;
  if (!parseRenderOptions(argc, argv, o, error)) {
    std::fprintf(stderr, "vorlith-render: %s (see vorlith-render --help)\n", error.c_str());
    return ExitBadInput;
  }
  if (o.help) {
    std::fputs(renderUsage().c_str(), stdout);
    return 0;
  }
  if (o.listGradients) return listGradients();
  RenderInputs in;
  if (!loadRenderInputs(o, in, error)) return fail(ExitBadInput, error);
  // Every run that writes files cleans up after a failed write or an ending signal, a gradient's too.
  if (!catchEndingSignals(error)) return fail(ExitWriteFailed, error);
  if (writesGradientOnly(o)) return writeGradientOutputs(o, in);
  const SaverSettings settings = renderSettings(o, in);
  uint32_t palette[PaletteSize];
  framePalette(palette, settings);
  // FFmpeg's libraries are loaded for a video alone, before any output is touched.
  const VideoModule* videoModule = nullptr;
  if (!o.videoFile.empty()) {
    videoModule = loadVideoLibrary(error);
    if (videoModule == nullptr) return fail(ExitWriteFailed, error);
  }

  // The map is drawn before any output is touched: a picture of more colors
  // than a PNG palette holds is refused as bad input.
  MapPicture map;
  if (!o.mapFile.empty()) {
    const MapDrawn drawn = drawMapPicture(o, settings, busyThreads(o, 1), map, error);
    if (drawn != MapDrawn::Drawn) return fail(drawn == MapDrawn::TooManyColors ? ExitBadInput : ExitWriteFailed, error);
  }

  Outputs out;
  if (!openOutputs(o, palette, videoModule, out, error)) {
    discardOutputs(out);
    return fail(ExitBadInput, error);
  }

  int code = 0;
  bool ok = true;
  if (takesEveryFrame(out) || out.pngOpen) ok = renderFrames(o, in, out, error);
  if (ok && out.map.stream != nullptr) ok = writeMapPicture(map, out.map, error);
  if (!ok || !commitOutputs(out, error)) {
    code = ExitWriteFailed;
  } else if (o.palette && !printPalette(palette, settings.it)) {
    error = "cannot write the palette: " + std::string(std::strerror(errno != 0 ? errno : EIO));
    code = ExitWriteFailed;
  }
  if (code != 0) {
    discardOutputs(out);
    fail(code, error);
  }
  return code;
}
