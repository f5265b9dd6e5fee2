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
      error = o.snapshotFile + " is not a snapshot: " + why;
      return false;
    }
    in.hasSnapshot = true;
  }
  return true;
}

EngineState applyRenderInputs(const RenderOptions& o, const RenderInputs& in) {
  settings = SaverSettings{};
  settings.model = o.model;
  settings.it = o.it;
  settings.zoom = o.zoom;
  if (in.hasSnapshot) {
    settings.model = in.snapshot.model;
    settings.it = in.snapshot.it;
    settings.cols1 = in.snapshot.gradient;
  }
  if (in.hasGradient) settings.cols1 = in.gradient;
  KernelPath path = KernelPath::Auto;
  if (o.kernel == KernelChoice::Pair) path = KernelPath::SinglePrecision;
  if (o.kernel == KernelChoice::Scalar) path = KernelPath::Scalar;
  const ViewShape shape = o.view == ViewChoice::Classic ? ViewShape::Classic : ViewShape::Fit;
  EngineState engine = setupView(engineParamsFrom(settings, shape, path), o.width, o.height);
  if (in.hasSnapshot) {
    PlaneRectangle shown{in.snapshot.xMin, in.snapshot.xMax, in.snapshot.yMin, in.snapshot.yMax};
    if (shape == ViewShape::Fit) shown = fitRectangle(shown, o.width, o.height);
    setViewRectangle(engine, shown.xMin, shown.xMax, shown.yMin, shown.yMax);
  }
  return engine;
}

JuliaParameter frameParameter(const RenderOptions& o, const RenderInputs& in, const EngineState& engine, uint32_t f) {
  if (in.hasSnapshot) return JuliaParameter{in.snapshot.cRe, in.snapshot.cIm};
  if (o.fixedC) return JuliaParameter{o.cRe, o.cIm};
  ParameterPath path = engine.path;
  seedParameterPath(path, o.seed);
  return parameterAt(path, static_cast<uint32_t>(static_cast<uint64_t>(f) * 1000 / framesPerSecond(o)));
}
