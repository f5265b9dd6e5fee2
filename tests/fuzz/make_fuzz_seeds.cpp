// Writes the seed corpus of the fuzz targets, with the project's own writers:
//   make_fuzz_seeds tests/fuzz/corpus
// A few sound files of each kind and a few that sit just beside a rule.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/model_info.h"
#include "posix/settings_file_store.h"
#include "core/settings_store.h"
#include "core/snapshot_record.h"
#include "gradient/gradient_presets.h"

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> bytesOf(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(p, p + size);
}

Gradient gradientWithStops(uint16_t count, uint16_t interpolation) {
  Gradient g = defaultGradient();
  g.interpolation = interpolation;
  g.startColor = 0x102030;
  g.endColor = 0xF0E0D0;
  g.stopCount = count;
  for (int j = 0; j < count && j < MaxGradientStops; ++j) {
    g.stops[j] = GradientStop{0x00FF0000u >> (j % 17), static_cast<float>(j + 1) / (count + 1)};
  }
  return g;
}

std::vector<uint8_t> snapshot(float cRe, float cIm, uint32_t model, uint32_t it, const ViewWindow& view,
                              const Gradient& g) {
  std::vector<uint8_t> bytes(SnapshotMaxSize);
  bytes.resize(buildSnapshotRecord(bytes.data(), cRe, cIm, modelInfo(model), it, view, g).size);
  return bytes;
}

void putF64(std::vector<uint8_t>& b, size_t at, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) b[at + i] = static_cast<uint8_t>(bits >> (8 * i));
}

void writeSnapshotSeeds(const fs::path& folder) {
  const ViewWindow view{-1.5085440874099731, 1.5085440874099731, -1.1314080953598022, 1.1314080953598022,
                        0.0094f, 0.0094f};
  const ViewWindow narrow{0.25, 0.25000000000000006, -1e-300, 1e-300, 0.0f, 0.0f};
  writeFile(folder / "model3-no-stops", snapshot(0.1f, 0.15f, 3, 32, view, defaultGradient()));
  writeFile(folder / "model5-three-stops", snapshot(-0.17f, 0.5f, 5, 64, view, gradientWithStops(3, Sinusoidal)));
  writeFile(folder / "model7-256-stops", snapshot(0.0f, -0.0f, 7, 255, view, gradientWithStops(256, Linear)));
  writeFile(folder / "model0-it0-narrow-view", snapshot(1e-45f, -2.0f, 0, 0, narrow, defaultGradient()));
  // One step from sound: model 0's power with model 5's family.
  std::vector<uint8_t> mixed = snapshot(0.1f, 0.15f, 5, 32, view, defaultGradient());
  putF64(mixed, 24, 2.0);
  writeFile(folder / "power2-family9", mixed);
}

void writeGradientSeeds(const fs::path& folder) {
  const Gradient plain = defaultGradient();
  writeFile(folder / "default", bytesOf(&plain, sizeof plain));
  // What the editor never writes: every slot counted, positions unsorted,
  // outside [0, 1] and NaN, byte 3 of colors set. Then n = -1 for the extra table.
  Gradient damaged = gradientWithStops(256, 0x0101);
  damaged.stopCount = 0xFFFF;
  damaged.startColor |= 0xFF000000;
  for (int j = 0; j < MaxGradientStops; ++j) damaged.stops[j].position = 1.5f - static_cast<float>(j % 7) * 0.5f;
  const uint32_t nan = 0x7FC00000;
  std::memcpy(&damaged.stops[9].position, &nan, sizeof nan);
  std::vector<uint8_t> bytes = bytesOf(&damaged, sizeof damaged);
  bytes.insert(bytes.end(), {0xFF, 0xFF});
  writeFile(folder / "damaged-then-n-minus-1", bytes);
}

void writeSettingsSeeds(const fs::path& folder) {
  SaverSettings s;
  s.res = 7;
  s.it = 200;
  s.model = 6;
  s.trip = 1;
  s.cols1 = gradientWithStops(4, Sinusoidal);
  for (int k = 0; k < 16; ++k) s.ccols[k] = 0x00010203u * static_cast<uint32_t>(k);
  // The store itself writes the file, as the saver does on OK.
  SettingsFile file;
  file.path = (folder / "saved-by-the-store").string();
  fs::create_directories(folder);
  saveSettings(s, fileSettingsStore(file));

  // A few short values, names in another case, and a value of another type.
  const std::string key = "SOFTWARE\\QZ\\Vorlith";
  std::vector<uint8_t> small = {'V', 'L', 'S', 'T', 1, 0, static_cast<uint8_t>(key.size()), 0};
  small.insert(small.end(), key.begin(), key.end());
  struct Value {
    std::string name;
    uint32_t type;
    std::vector<uint8_t> data;
  };
  const Value values[] = {{"IT", 3, {7}}, {"model", 4, {9, 0}}, {"res", 3, {}}, {"cols1", 3, {2, 0, 1, 0}}};
  small.insert(small.end(), {static_cast<uint8_t>(std::size(values)), 0});
  for (const Value& v : values) {
    small.push_back(static_cast<uint8_t>(v.name.size()));
    small.insert(small.end(), v.name.begin(), v.name.end());
    for (int i = 0; i < 4; ++i) small.push_back(static_cast<uint8_t>(v.type >> (8 * i)));
    for (int i = 0; i < 4; ++i) small.push_back(static_cast<uint8_t>(v.data.size() >> (8 * i)));
    small.insert(small.end(), v.data.begin(), v.data.end());
  }
  writeFile(folder / "short-values", small);
}

// The built-in gradients, and texts a rule away from sound.
void writeGradientTextSeeds(const fs::path& folder) {
  for (size_t i = 0; i < gradientPresetCount; ++i) {
    const std::string text = gradientPresets[i].text;
    writeFile(folder / gradientPresets[i].name, std::vector<uint8_t>(text.begin(), text.end()));
  }
  const std::string unsorted = "# a CRLF text\r\nend #FFFFFF\r\nstart #000000\r\n0.5 #ff0000\r\n0.25 #00ff00\r\n";
  writeFile(folder / "stops-out-of-order", std::vector<uint8_t>(unsorted.begin(), unsorted.end()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds CORPUS_FOLDER\n");
    return 2;
  }
  const fs::path corpus = argv[1];
  writeSnapshotSeeds(corpus / "snapshot_reader");
  writeGradientSeeds(corpus / "gradient_file");
  writeGradientTextSeeds(corpus / "gradient_text");
  writeSettingsSeeds(corpus / "settings_file");
  return 0;
}
