// vorlith-render: sets its settings record (from the options or from a
// snapshot file), sets up the view as the saver does, renders on a pool of threads, and
// writes the frames as raw bytes, pictures, clips or a palette listing.
#include <signal.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/render_pool.h"
#include "engine/view.h"
#include "gradient/gradient.h"
#include "core/saver_settings.h"
#include "tools/render/gradient_run.h"
#include "tools/render/output_file.h"
#include "tools/render/progress.h"
#include "tools/render/render_inputs.h"
#include "tools/render/render_options.h"
#include "tools/render/render_outputs.h"

namespace {

constexpr int ExitWriteFailed = 1;
constexpr int ExitBadInput = 2;
// Frames that no clip takes are rendered a band of rows at a time into about this much memory.
constexpr size_t BandBytes = size_t{16} << 20;

int fail(int code, const std::string& message) {
  std::fprintf(stderr, "vorlith-render: %s\n", message.c_str());
  return code;
}

// An interrupted run leaves no partial file behind, then ends as the signal
// asks (the handler is reset on entry).
extern "C" void onEndingSignal(int signal) {
  discardOpenOutputsOnSignal();
  ::raise(signal);
}

void catchEndingSignals() {
  struct sigaction action {};
  action.sa_handler = onEndingSignal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int s : endingSignals) {
    // One ignored by whoever started the run (nohup) stays ignored.
    struct sigaction before {};
    if (::sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
  // Past a file size limit a write then fails, and the run cleans up as for any failed write.
  std::signal(SIGXFSZ, SIG_IGN);
}

// Entries 0..it from the gradient, the rest black.
void buildPalette(uint32_t* palette) {
  for (int i = 0; i < 256; ++i) palette[i] = 0;
  buildColorTable(palette, static_cast<int16_t>(settings.it), settings.cols1);
}

bool printPalette(const uint32_t* palette) {
  errno = 0;
  for (uint32_t i = 0; i <= settings.it; ++i) std::printf("0x%06X\n", palette[i]);
  return std::fflush(stdout) == 0;
}

// Every frame, whole, into the clips and the raw and RGB outputs; the last one
// also to the picture.
bool renderClip(const RenderOptions& o, const RenderInputs& in, const EngineState& engine, RenderPool& pool, Outputs& out,
                std::string& error) {
  const uint32_t pitch = (o.width + 3) / 4 * 4;
  std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * o.height);
  Progress progress;
  startProgress(progress, o.quiet, "frames", o.frames);
  for (uint32_t f = 0; f < o.frames; ++f) {
    const JuliaParameter c = frameParameter(o, in, engine, f);
    renderFramePooled(pool, engine, pixels.data(), pitch, c.re, c.im);
    if (!writeClipFrame(out, pixels.data(), pitch, error) ||
        !writeFrameRows(out, pixels.data(), pitch, o.height, f + 1 == o.frames, error)) {
      return false;
    }
    advanceProgress(progress, f + 1);
  }
  endProgress(progress);
  return true;
}

// Every frame for the raw and RGB outputs, else the last alone (no frame
// depends on another), a band of rows at a time, so a frame of any size takes
// bounded memory.
bool renderInBands(const RenderOptions& o, const RenderInputs& in, const EngineState& engine, RenderPool& pool, Outputs& out,
                   std::string& error) {
  const uint32_t pitch = (o.width + 3) / 4 * 4;
  size_t band = BandBytes / pitch;
  if (band >= o.height) band = o.height;
  band = band < 2 ? 2 : band & ~size_t{1};
  const uint32_t bandRows = static_cast<uint32_t>(band);
  std::vector<uint8_t> rows(static_cast<size_t>(pitch) * (bandRows + 1));
  const uint32_t firstFrame = takesEveryFrame(out) ? 0 : o.frames - 1;
  const bool byFrame = o.frames - firstFrame > 1;
  Progress progress;
  if (byFrame) {
    startProgress(progress, o.quiet, "frames", o.frames - firstFrame);
  } else {
    startProgress(progress, o.quiet || bandRows >= o.height, "rows", o.height);
  }
  for (uint32_t f = firstFrame; f < o.frames; ++f) {
    const JuliaParameter c = frameParameter(o, in, engine, f);
    for (uint32_t first = 0; first < o.height; first += bandRows) {
      renderRowsPooled(pool, engine, rows.data(), pitch, c.re, c.im, first, frameBandRows(o.height, first, bandRows));
      const uint32_t keep = o.height - first < bandRows ? o.height - first : bandRows;
      if (!writeFrameRows(out, rows.data(), pitch, keep, f + 1 == o.frames, error)) return false;
      if (!byFrame) advanceProgress(progress, first + keep);
    }
    if (byFrame) advanceProgress(progress, f - firstFrame + 1);
  }
  endProgress(progress);
  return true;
}

uint32_t threadCount(const RenderOptions& o) {
  if (o.threads != 0) return o.threads;
  const uint32_t cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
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
    std::fputs(renderUsage, stdout);
    return 0;
  }
  if (o.listGradients) return listGradients();
  RenderInputs in;
  if (!loadRenderInputs(o, in, error)) return fail(ExitBadInput, error);
  if (writesGradientOnly(o)) return writeGradientOutputs(o, in);
  const EngineState engine = applyRenderInputs(o, in);
  uint32_t palette[256];
  buildPalette(palette);

  catchEndingSignals();
  Outputs out;
  if (!openOutputs(o, palette, out, error)) {
    discardOutputs(out);
    return fail(ExitBadInput, error);
  }
  // After the temporary files: they are made while this is the only thread,
  // with the ending signals held back, so the handler knows every one.
  RenderPool* pool = createRenderPool(threadCount(o));
  if (pool == nullptr) pool = createRenderPool(1);
  if (pool == nullptr) {
    discardOutputs(out);
    return fail(ExitWriteFailed, "out of memory");
  }

  int code = 0;
  bool ok = true;
  if (takesWholeFrames(out)) {
    ok = renderClip(o, in, engine, *pool, out, error);
  } else if (takesEveryFrame(out) || out.pngOpen) {
    ok = renderInBands(o, in, engine, *pool, out, error);
  }
  if (!ok || !commitOutputs(out, error)) {
    code = ExitWriteFailed;
  } else if (o.palette && !printPalette(palette)) {
    error = "cannot write the palette: " + std::string(std::strerror(errno != 0 ? errno : EIO));
    code = ExitWriteFailed;
  }
  if (code != 0) {
    discardOutputs(out);
    fail(code, error);
  }
  destroyRenderPool(pool);
  return code;
}
