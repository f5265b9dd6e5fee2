#include "tools/render/render_outputs.h"

#include <sys/stat.h>

#include <cstring>
#include <utility>

namespace {

struct NamedOutput {
  const char* option;
  const std::string* name;
  OutputFile* file;
  OutputTarget target;
};

std::vector<NamedOutput> namedOutputs(const RenderOptions& o, Outputs& out) {
  const NamedOutput all[] = {{"--raw", &o.rawFile, &out.raw, {}},
                             {"--rgb", &o.rgbFile, &out.rgb, {}},
                             {"--png", &o.pngFile, &out.png, {}},
                             {"--gif", &o.gifFile, &out.gif, {}},
                             {"--video", &o.videoFile, &out.video, {}},
                             {"--map", &o.mapFile, &out.map, {}}};
  std::vector<NamedOutput> given;
  for (const NamedOutput& n : all) {
    if (!n.name->empty()) given.push_back(n);
  }
  return given;
}

// Two outputs on one file would leave one of them, or a mix of both. The
// palette listing goes to standard output, which may be a file an output names.
bool refuseSharedFiles(const std::vector<NamedOutput>& outputs, const RenderOptions& o, std::string& error) {
  std::vector<std::pair<std::string, OutputTarget>> files;
  for (const NamedOutput& n : outputs) files.emplace_back(std::string(n.option) + " " + *n.name, n.target);
  OutputTarget standardOutput;
  std::string ignored;  // closed: the listing fails when it is printed
  if (o.palette && findOutputTarget("-", standardOutput, ignored)) files.emplace_back("--palette", standardOutput);
  for (size_t i = 0; i < files.size(); ++i) {
    for (size_t j = i + 1; j < files.size(); ++j) {
      if (sameOutputFile(files[i].second, files[j].second)) {
        error = files[i].first + " and " + files[j].first + " are the same file";
        return false;
      }
    }
  }
  return true;
}

// One row of indices as red, green and blue bytes.
void toRgb(const uint8_t* indices, uint32_t width, const uint8_t (&colors)[256][4], uint8_t* rgb) {
  if (width == 0) return;
  for (uint32_t x = 0; x + 1 < width; ++x) std::memcpy(rgb + 3 * x, colors[indices[x]], 4);
  std::memcpy(rgb + 3 * (width - 1), colors[indices[width - 1]], 3);  // the row's last pixel: nothing after it
}

bool startWriters(const RenderOptions& o, Outputs& out, std::string& error) {
  if (out.png.stream != nullptr) {
    out.pngOpen = openPngWriter(out.pngWriter, out.png.stream, o.width, o.height, out.palette);
    if (!out.pngOpen) {
      error = cannotWrite(out.png) + ": " + out.pngWriter.failure;
      return false;
    }
  }
  const uint32_t fps = framesPerSecond(o);
  if (out.gif.stream != nullptr) {
    out.gifOpen = openGifWriter(out.gifWriter, out.gif.stream, o.width, o.height, out.palette, fps, error);
    if (!out.gifOpen) {
      error = cannotWrite(out.gif) + ": " + error;
      return false;
    }
  }
  if (out.video.stream != nullptr) {
    out.videoOpen = out.videoModule->open(out.videoWriter, out.video.stream, o.width, o.height, fps, error);
    if (!out.videoOpen) {
      error = cannotWrite(out.video) + ": " + error;
      return false;
    }
  }
  return true;
}

}  // namespace

bool openOutputs(const RenderOptions& o, const uint32_t* palette, const VideoModule* videoModule, Outputs& out,
                 std::string& error) {
  out.palette = palette;
  for (uint32_t i = 0; i < 256; ++i) {
    out.rgbColors[i][0] = static_cast<uint8_t>(palette[i] >> 16);
    out.rgbColors[i][1] = static_cast<uint8_t>(palette[i] >> 8);
    out.rgbColors[i][2] = static_cast<uint8_t>(palette[i]);
  }
  out.videoModule = videoModule;
  out.width = o.width;
  out.height = o.height;
  out.fps = framesPerSecond(o);
  std::vector<NamedOutput> outputs = namedOutputs(o, out);
  for (NamedOutput& n : outputs) {
    if (!findOutputTarget(*n.name, n.target, error)) return false;
  }
  if (!refuseSharedFiles(outputs, o, error)) return false;
  // MP4 goes back to fill in sizes; a pipe is refused before it is opened, so its reader sees no writer.
  for (const NamedOutput& n : outputs) {
    const bool stream = n.target.type == S_IFIFO || n.target.type == S_IFSOCK;
    if (n.file == &out.video && n.target.kind == TargetKind::InPlace && stream) {
      error = "cannot write " + *n.name + ": an MP4 file needs an output it can seek in, not a pipe";
      return false;
    }
  }
  for (const bool replaced : {true, false}) {
    for (const NamedOutput& n : outputs) {
      if ((n.target.kind == TargetKind::Replaced) == replaced && !openOutputFile(*n.file, n.target, error)) {
        return false;
      }
    }
  }
  if (!out.rgb.name.empty()) out.rgbRow.resize(static_cast<size_t>(o.width) * 3);
  return startWriters(o, out, error);
}

bool takesEveryFrame(const Outputs& out) {
  return out.raw.stream != nullptr || out.rgb.stream != nullptr || takesWholeFrames(out);
}

bool takesWholeFrames(const Outputs& out) { return out.gifOpen || out.videoOpen; }

bool writeFrameRows(Outputs& out, const uint8_t* rows, uint32_t pitch, uint32_t count, bool lastFrame,
                    std::string& error) {
  if (out.raw.stream != nullptr && !writeOutputBytes(out.raw, rows, static_cast<size_t>(pitch) * count, error)) {
    return false;
  }
  if (out.rgb.stream != nullptr) {
    for (uint32_t r = 0; r < count; ++r) {
      toRgb(rows + static_cast<size_t>(r) * pitch, out.width, out.rgbColors, out.rgbRow.data());
      if (!writeOutputBytes(out.rgb, out.rgbRow.data(), out.rgbRow.size(), error)) return false;
    }
  }
  if (lastFrame && out.pngOpen && !writePngRows(out.pngWriter, rows, pitch, count)) {
    error = cannotWrite(out.png) + ": " + out.pngWriter.failure;
    return false;
  }
  return true;
}

bool openFrameMaker(const Outputs& out, FrameMaker& maker, std::string& error) {
  if (!out.gifOpen) return true;
  maker.gifOpen = openGifFrameEncoder(maker.gif, out.width, out.height, out.palette, out.fps, error);
  if (!maker.gifOpen) error = cannotWrite(out.gif) + ": " + error;
  return maker.gifOpen;
}

void closeFrameMaker(FrameMaker& maker) {
  if (maker.gifOpen) closeGifFrameEncoder(maker.gif);
  maker.gifOpen = false;
}

bool openFrameProducts(const Outputs& out, FrameProducts& products, std::string& error) {
  if (out.rgb.stream != nullptr) products.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
  if (out.videoOpen) {
    products.videoOpen = out.videoModule->openPicture(products.video, out.width, out.height, error);
    if (!products.videoOpen) {
      error = cannotWrite(out.video) + ": " + error;
      return false;
    }
  }
  return true;
}

void closeFrameProducts(const Outputs& out, FrameProducts& products) {
  if (products.videoOpen) out.videoModule->closePicture(products.video);
  products.videoOpen = false;
}

bool makeFrameProducts(const Outputs& out, FrameMaker& maker, uint32_t frame, const uint8_t* indices, uint32_t pitch,
                       FrameProducts& products, std::string& error) {
  if (!products.rgb.empty()) {
    const size_t rowBytes = static_cast<size_t>(out.width) * 3;
    for (uint32_t y = 0; y < out.height; ++y) {
      toRgb(indices + static_cast<size_t>(y) * pitch, out.width, out.rgbColors, products.rgb.data() + y * rowBytes);
    }
  }
  if (maker.gifOpen && !encodeGifFrame(maker.gif, frame, indices, pitch, products.gif, error)) {
    error = cannotWrite(out.gif) + ": " + error;
    return false;
  }
  if (products.videoOpen && !out.videoModule->convert(products.video, indices, pitch, out.palette, error)) {
    error = cannotWrite(out.video) + ": " + error;
    return false;
  }
  return true;
}

bool writeWholeFrame(Outputs& out, const uint8_t* indices, uint32_t pitch, FrameProducts& products, bool lastFrame,
                     std::string& error) {
  if (out.raw.stream != nullptr &&
      !writeOutputBytes(out.raw, indices, static_cast<size_t>(pitch) * out.height, error)) {
    return false;
  }
  if (out.rgb.stream != nullptr && !writeOutputBytes(out.rgb, products.rgb.data(), products.rgb.size(), error)) {
    return false;
  }
  if (lastFrame && out.pngOpen && !writePngRows(out.pngWriter, indices, pitch, out.height)) {
    error = cannotWrite(out.png) + ": " + out.pngWriter.failure;
    return false;
  }
  if (out.gifOpen && !writeGifFrameBytes(out.gifWriter, products.gif, error)) {
    error = cannotWrite(out.gif) + ": " + error;
    return false;
  }
  if (out.videoOpen && !out.videoModule->send(out.videoWriter, products.video, error)) {
    error = cannotWrite(out.video) + ": " + error;
    return false;
  }
  return true;
}

bool commitOutputs(Outputs& out, std::string& error) {
  if (out.pngOpen) {
    out.pngOpen = false;
    if (!closePngWriter(out.pngWriter)) {
      error = cannotWrite(out.png) + ": " + out.pngWriter.failure;
      return false;
    }
  }
  if (out.gifOpen) {
    out.gifOpen = false;
    if (!closeGifWriter(out.gifWriter, error)) {
      error = cannotWrite(out.gif) + ": " + error;
      return false;
    }
  }
  if (out.videoOpen) {
    out.videoOpen = false;
    if (!out.videoModule->close(out.videoWriter, error)) {
      error = cannotWrite(out.video) + ": " + error;
      return false;
    }
  }
  for (OutputFile* f : {&out.raw, &out.rgb, &out.png, &out.gif, &out.video, &out.map}) {
    if (f->stream != nullptr && !commitOutputFile(*f, error)) return false;
  }
  return true;
}

void discardOutputs(Outputs& out) {
  if (out.pngOpen) closePngWriter(out.pngWriter);
  if (out.gifOpen) abandonGifWriter(out.gifWriter);
  if (out.videoOpen) out.videoModule->abandon(out.videoWriter);
  out.pngOpen = out.gifOpen = out.videoOpen = false;
  for (OutputFile* f : {&out.raw, &out.rgb, &out.png, &out.gif, &out.video, &out.map}) discardOutputFile(*f);
}
