#include "tools/render/render_inputs.h"

#include <vector>

#include "core/engine_params.h"
#include "posix/gradient_loader.h"
#include "posix/files.h"
#include "core/saver_settings.h"
#include "core/snapshot_record.h"

namespace {

// Reads at most `limit` bytes of a file the command line names; says whether
// there were more.
bool readInputFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, bool& longer,
                   std::string& error) {
  std::string why;
  const SmallFileRead read = readSmallFile(path, limit, bytes, why, FileKinds::Any);
  longer = read == SmallFileRead::TooLong;
  if (read == SmallFileRead::Read || longer) return true;
  error = "cannot read " + path + ": " + why;
  return false;
}

}  // namespace

bool loadRenderInputs(const RenderOptions& o, RenderInputs& in, std::string& error) {
  std::vector<uint8_t> bytes;
  bool longer = false;
  if (!o.gradientFile.empty()) {
    // The tool reads what its command line names, a pipe included.
    if (!loadGradient(o.gradientFile, FileKinds::Any, in.gradient, error)) return false;
    in.hasGradient = true;
  }
  if (!o.snapshotFile.empty()) {
    if (!readInputFile(o.snapshotFile, SnapshotMaxSize, bytes, longer, error)) return false;
    if (longer) {
      error = o.snapshotFile + " is not a snapshot: longer than any snapshot file";
      return false;
    }
    std::string why;
    if (!readSnapshotRecord(bytes.data(), bytes.size(), in.snapshot, why)) {
      error = why.rfind("not a snapshot", 0) == 0 ? o.snapshotFile + " is " + why
                                                    : o.snapshotFile + " is not a snapshot: " + why;
      return false;
    }
    in.hasSnapshot = true;
  }
  return true;
}

SaverSettings renderSettings(const RenderOptions& o, const RenderInputs& in) {
  SaverSettings s;
  s.model = o.model;
  s.it = o.it;
  s.zoom = o.zoom;
  s.s_re = o.speedRe;
  s.s_im = o.speedIm;
  s.a_re = o.amplitudeRe;
  s.a_im = o.amplitudeIm;
  if (in.hasSnapshot) {
    s.model = in.snapshot.model;
    s.it = in.snapshot.it;
    s.cols1 = in.snapshot.gradient;
  }
  if (in.hasGradient) s.cols1 = in.gradient;
  return s;
}

RunOptions renderRunOptions(const RenderOptions& o, const RenderInputs& in, uint32_t threads) {
  RunOptions r;
  r.shape = o.view == ViewChoice::Classic ? ViewShape::Classic : ViewShape::Fit;
  r.kernels = KernelPath::Auto;
  if (o.kernel == KernelChoice::Pair) r.kernels = KernelPath::SinglePrecision;
  if (o.kernel == KernelChoice::Scalar) r.kernels = KernelPath::Scalar;
  r.framePeriodUs = 0;
  r.maxThreads = threads;
  r.adaptThreads = false;
  r.ending = RunEnding::CloseOnly;
  if (in.hasSnapshot) {
    r.fixedC = true;
    r.c = JuliaParameter{in.snapshot.cRe, in.snapshot.cIm};
  } else if (o.fixedC) {
    r.fixedC = true;
    r.c = JuliaParameter{o.cRe, o.cIm};
  }
  return r;
}

bool startRenderRun(SaverRun& run, const RenderOptions& o, const RenderInputs& in, uint32_t threads) {
  return startRun(run, renderSettings(o, in), renderRunOptions(o, in, threads), o.seed, 0);
}

void shapeRenderView(const RenderOptions& o, const RenderInputs& in, RunScreen& screen) {
  if (!in.hasSnapshot) return;
  PlaneRectangle shown{in.snapshot.xMin, in.snapshot.xMax, in.snapshot.yMin, in.snapshot.yMax};
  if (o.view != ViewChoice::Classic) shown = fitRectangle(shown, o.width, o.height);
  showRectangle(screen, shown);
}

uint32_t frameMs(const RenderOptions& o, uint32_t f) {
  // The counter wraps as a saver's does; the path's time is the difference.
  return o.seed + static_cast<uint32_t>(static_cast<uint64_t>(f) * 1000 / framesPerSecond(o));
}
