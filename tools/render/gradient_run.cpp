#include "tools/render/gradient_run.h"

#include <cstdio>
#include <vector>

#include "gradient/gradient_file.h"
#include "gradient/gradient_presets.h"
#include "gradient/gradient_text.h"
#include "tools/render/interrupted_run.h"
#include "tools/render/output_file.h"

namespace {

constexpr int ExitWriteFailed = 1;
constexpr int ExitBadInput = 2;

int fail(int code, const std::string& message) {
  endIfReaderGone();
  std::fprintf(stderr, "vorlith-render: %s\n", message.c_str());
  return code;
}

// Both outputs are made before either is committed, so a run that fails
// leaves neither.
struct GradientOutput {
  const char* option;
  const std::string* name;
  std::vector<uint8_t> bytes;
  OutputTarget target;
  OutputFile file;
};

bool openAndWrite(GradientOutput& out, std::string& error) {
  if (!openOutputFile(out.file, out.target, error)) return false;
  return writeOutputBytes(out.file, out.bytes.data(), out.bytes.size(), error);
}

}  // namespace

bool writesGradientOnly(const RenderOptions& o) {
  return o.listGradients || !o.gradientTextOut.empty() || !o.gradientRecordOut.empty();
}

bool checkGradientRun(const RenderOptions& o, std::string& error) {
  const std::string option = o.listGradients              ? "--list-gradients"
                             : !o.gradientTextOut.empty() ? "--write-gradient"
                                                          : "--write-gradient-record";
  if (!o.rawFile.empty() || !o.rgbFile.empty() || !o.pngFile.empty() || !o.gifFile.empty() || !o.videoFile.empty() ||
      !o.mapFile.empty() || o.palette) {
    error = option +
            " writes no frames: it cannot be combined with --raw, --rgb, --png, --gif, --video, --map or --palette";
    return false;
  }
  if (o.gradientTextOut == "-" && o.gradientRecordOut == "-") {
    error = "only one of --write-gradient - and --write-gradient-record - can use standard output";
    return false;
  }
  return true;
}

int listGradients() {
  for (size_t i = 0; i < gradientPresetCount; ++i) std::printf("%s\n", gradientPresets[i].name);
  if (std::fflush(stdout) != 0) return fail(ExitWriteFailed, "cannot write the list of gradients");
  return 0;
}

int writeGradientOutputs(const RenderOptions& o, const RenderInputs& in) {
  const Gradient gradient = in.hasGradient ? in.gradient : in.hasSnapshot ? in.snapshot.gradient : defaultGradient();
  std::vector<GradientOutput> outputs;
  if (!o.gradientTextOut.empty()) {
    std::string text, why;
    if (!formatGradientText(gradient, text, why)) {
      return fail(ExitBadInput, "the gradient cannot be written as text without changing it: " + why);
    }
    outputs.push_back(
        GradientOutput{"--write-gradient", &o.gradientTextOut, std::vector<uint8_t>(text.begin(), text.end()), {}, {}});
  }
  if (!o.gradientRecordOut.empty()) {
    std::vector<uint8_t> record(sizeof(Gradient));
    writeGradientRecord(gradient, record.data());
    outputs.push_back(GradientOutput{"--write-gradient-record", &o.gradientRecordOut, record, {}, {}});
  }
  std::string error;
  // Where each goes, and not both to one file (through a link, a hard link,
  // another spelling, or standard output's file), before either is made.
  for (GradientOutput& out : outputs) {
    if (!findOutputTarget(*out.name, out.target, error)) return fail(ExitBadInput, error);
  }
  if (outputs.size() == 2 && sameOutputFile(outputs[0].target, outputs[1].target)) {
    return fail(ExitBadInput, std::string(outputs[0].option) + " " + *outputs[0].name + " and " + outputs[1].option +
                                  " " + *outputs[1].name + " are the same file");
  }
  for (GradientOutput& out : outputs) {
    if (!openAndWrite(out, error)) {
      // A name that cannot be made is bad input, as for the frame outputs.
      const int code = out.file.stream == nullptr ? ExitBadInput : ExitWriteFailed;
      for (GradientOutput& made : outputs) discardOutputFile(made.file);
      return fail(code, error);
    }
  }
  for (GradientOutput& out : outputs) {
    if (!commitOutputFile(out.file, error)) {
      for (GradientOutput& made : outputs) discardOutputFile(made.file);
      return fail(ExitWriteFailed, error);
    }
  }
  return 0;
}
