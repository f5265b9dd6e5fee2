// vorlith-render: sets its settings record (from the options or from a
// snapshot file), sets up the view as the saver does, renders on a pool of threads, and
// writes the frames as raw bytes, pictures, clips or a palette listing.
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
#include "media/png_writer.h"
#include "tools/render/progress.h"
#include "tools/render/render_inputs.h"
#include "tools/render/render_options.h"
#include "media/gif_writer.h"
#include "media/video_writer.h"

namespace {

constexpr int ExitWriteFailed = 1;
constexpr int ExitBadInput = 2;
// A still frame is rendered a band of rows at a time into about this much memory.
constexpr size_t BandBytes = size_t{16} << 20;

int fail(int code, const std::string& message) {
  std::fprintf(stderr, "vorlith-render: %s\n", message.c_str());
  return code;
}

// An interrupted run leaves no partial file behind.
extern "C" void onTerminatingSignal(int signal) {
  discardOpenOutputsOnSignal();
  std::_Exit(128 + signal);
}

void catchTerminatingSignals() {
  for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, onTerminatingSignal);
}

// Entries 0..it from the gradient, the rest black.
void buildPalette(uint32_t* palette) {
  for (int i = 0; i < 256; ++i) palette[i] = 0;
  buildColorTable(palette, static_cast<int16_t>(settings.it), settings.cols1);
}

bool printPalette(const uint32_t* palette) {
  for (uint32_t i = 0; i <= settings.it; ++i) std::printf("0x%06X\n", palette[i]);
  return std::fflush(stdout) == 0;
}

// Every file the run writes, each under its temporary name until the end.
struct Outputs {
  OutputFile raw, png, gif, video;
  PngWriter pngWriter;
  GifWriter gifWriter;
  VideoWriter videoWriter;
  bool pngOpen = false, gifOpen = false, videoOpen = false;
};

void discardAll(Outputs& out) {
  if (out.pngOpen) closePngWriter(out.pngWriter);
  if (out.gifOpen) abandonGifWriter(out.gifWriter);
  if (out.videoOpen) abandonVideoWriter(out.videoWriter);
  out.pngOpen = out.gifOpen = out.videoOpen = false;
  for (OutputFile* f : {&out.raw, &out.png, &out.gif, &out.video}) discardOutputFile(*f);
}

bool openAll(const RenderOptions& o, const uint32_t* palette, Outputs& out, std::string& error) {
  if (!o.rawFile.empty() && !openOutputFile(out.raw, o.rawFile, error)) return false;
  if (!o.pngFile.empty()) {
    if (!openOutputFile(out.png, o.pngFile, error)) return false;
    out.pngOpen = openPngWriter(out.pngWriter, out.png.stream, o.width, o.height, palette);
    if (!out.pngOpen) {
      error = "cannot start the picture " + o.pngFile;
      return false;
    }
  }
  const uint32_t fps = framesPerSecond(o);
  if (!o.gifFile.empty()) {
    // The writers open the file by name themselves: the temporary one.
    if (!openOutputFile(out.gif, o.gifFile, error)) return false;
    std::fclose(out.gif.stream);
    out.gif.stream = nullptr;
    out.gifOpen = openGifWriter(out.gifWriter, out.gif.temporary, o.width, o.height, palette, fps, error);
    if (!out.gifOpen) {
      error = "cannot write " + o.gifFile + ": " + error;
      return false;
    }
  }
  if (!o.videoFile.empty()) {
    if (!openOutputFile(out.video, o.videoFile, error)) return false;
    std::fclose(out.video.stream);
    out.video.stream = nullptr;
    out.videoOpen = openVideoWriter(out.videoWriter, out.video.temporary, o.width, o.height, fps, error);
    if (!out.videoOpen) {
      error = "cannot write " + o.videoFile + ": " + error;
      return false;
    }
  }
  return true;
}

// Rows of the last frame, in order, to the raw file and the picture.
bool writeStillRows(Outputs& out, const uint8_t* rows, uint32_t pitch, uint32_t count, std::string& error) {
  const size_t bytes = static_cast<size_t>(pitch) * count;
  if (out.raw.stream != nullptr && std::fwrite(rows, 1, bytes, out.raw.stream) != bytes) {
    error = "cannot write " + out.raw.path;
    return false;
  }
  if (out.pngOpen && !writePngRows(out.pngWriter, rows, pitch, count)) {
    error = "cannot write " + out.png.path;
    return false;
  }
  return true;
}

bool commitAll(Outputs& out, std::string& error) {
  if (out.pngOpen) {
    out.pngOpen = false;
    if (!closePngWriter(out.pngWriter)) {
      error = "cannot write " + out.png.path;
      return false;
    }
  }
  if (out.gifOpen) {
    out.gifOpen = false;
    if (!closeGifWriter(out.gifWriter, error)) {
      error = "cannot write " + out.gif.path + ": " + error;
      return false;
    }
  }
  if (out.videoOpen) {
    out.videoOpen = false;
    if (!closeVideoWriter(out.videoWriter, error)) {
      error = "cannot write " + out.video.path + ": " + error;
      return false;
    }
  }
  for (OutputFile* f : {&out.raw, &out.png, &out.gif, &out.video}) {
    if (!f->path.empty() && !commitOutputFile(*f, error)) return false;
  }
  return true;
}

// Every frame, whole, into the clips; the last one also to the still outputs.
bool renderClip(const RenderOptions& o, const RenderInputs& in, const EngineState& engine, RenderPool& pool,
                const uint32_t* palette, Outputs& out, std::string& error) {
  const uint32_t pitch = (o.width + 3) / 4 * 4;
  std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * o.height);
  Progress progress;
  startProgress(progress, o.quiet, "frames", o.frames);
  for (uint32_t f = 0; f < o.frames; ++f) {
    const JuliaParameter c = frameParameter(o, in, engine, f);
    renderFramePooled(pool, engine, pixels.data(), pitch, c.re, c.im);
    if (out.gifOpen && !writeGifFrame(out.gifWriter, pixels.data(), pitch, error)) {
      error = "cannot write " + out.gif.path + ": " + error;
      return false;
    }
    if (out.videoOpen && !writeVideoFrame(out.videoWriter, pixels.data(), pitch, palette, error)) {
      error = "cannot write " + out.video.path + ": " + error;
      return false;
    }
    advanceProgress(progress, f + 1);
  }
  endProgress(progress);
  return writeStillRows(out, pixels.data(), pitch, o.height, error);
}

// The last frame alone (no frame depends on another), a band of rows at a
// time, so a frame of any size takes bounded memory.
bool renderStill(const RenderOptions& o, const RenderInputs& in, const EngineState& engine, RenderPool& pool,
                 Outputs& out, std::string& error) {
  const uint32_t pitch = (o.width + 3) / 4 * 4;
  size_t band = BandBytes / pitch;
  if (band >= o.height) band = o.height;
  band = band < 2 ? 2 : band & ~size_t{1};
  const uint32_t bandRows = static_cast<uint32_t>(band);
  std::vector<uint8_t> rows(static_cast<size_t>(pitch) * (bandRows + 1));
  const JuliaParameter c = frameParameter(o, in, engine, o.frames - 1);
  Progress progress;
  startProgress(progress, o.quiet || bandRows >= o.height, "rows", o.height);
  for (uint32_t first = 0; first < o.height; first += bandRows) {
    renderRowsPooled(pool, engine, rows.data(), pitch, c.re, c.im, first, frameBandRows(o.height, first, bandRows));
    const uint32_t keep = o.height - first < bandRows ? o.height - first : bandRows;
    if (!writeStillRows(out, rows.data(), pitch, keep, error)) return false;
    advanceProgress(progress, first + keep);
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

  RenderPool* pool = createRenderPool(threadCount(o));
  if (pool == nullptr) pool = createRenderPool(1);
  if (pool == nullptr) return fail(ExitWriteFailed, "out of memory");

  catchTerminatingSignals();
  Outputs out;
  int code = 0;
  if (!openAll(o, palette, out, error)) {
    code = ExitBadInput;
  } else {
    const bool clip = out.gifOpen || out.videoOpen;
    bool ok = true;
    if (clip) {
      ok = renderClip(o, in, engine, *pool, palette, out, error);
    } else if (!out.raw.path.empty() || out.pngOpen) {
      ok = renderStill(o, in, engine, *pool, out, error);
    }
    if (!ok || !commitAll(out, error)) {
      code = ExitWriteFailed;
    } else if (o.palette && !printPalette(palette)) {
      error = "cannot write the palette";
      code = ExitWriteFailed;
    }
  }
  if (code != 0) {
    discardAll(out);
    fail(code, error);
  }
  destroyRenderPool(pool);
  return code;
}
