// A gradient file (vorlith-render --gradient), optionally followed by two bytes
// that pick one more table size, through the file reader, the color tables of
// several sizes and the snapshot writer, whose file must read back.
#include <cstring>
#include <string>
#include <vector>

#include "engine/model_info.h"
#include "gradient/gradient_file.h"
#include "core/snapshot_reader.h"
#include "core/snapshot_record.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr uint32_t ColorMask = 0x00FFFFFF;
constexpr uint32_t Unwritten = 0xA5A5A5A5;  // byte 3 set: no built color has it

void checkColorTable(const Gradient& gradient, int16_t n) {
  // Exactly n + 1 entries on the heap (one, untouched, for a negative n): a
  // write past the table is an address fault.
  std::vector<uint32_t> table(n < 0 ? 1 : n + 1, Unwritten);
  buildColorTable(table.data(), n, gradient);
  if (n < 0) {
    check(table[0] == Unwritten, "a negative size writes nothing");
    return;
  }
  for (uint32_t color : table) check((color & ~ColorMask) == 0, "every entry is a written 0x00RRGGBB color");
  check(table[0] == (gradient.startColor & ColorMask), "entry 0 is the start color");
  if (n > 0) check(table[n] == (gradient.endColor & ColorMask), "entry n is the end color");
}

void checkSnapshot(const Gradient& gradient) {
  uint8_t file[SnapshotMaxSize];
  const ViewWindow view{-1.5, 1.5, -1.125, 1.125, 0.0094f, 0.0094f};
  const SnapshotLayout layout = buildSnapshotRecord(file, 0.1f, -0.17f, modelInfo(5), 64, view, gradient);
  const uint16_t written = gradient.stopCount < MaxGradientStops ? gradient.stopCount : MaxGradientStops;
  check(layout.size == 128 + 8u * written, "the snapshot holds the used stops, at most 256");

  SnapshotContents contents;
  std::string error;
  check(readSnapshotRecord(file, layout.size, contents, error), "the writer's file reads back");
  Gradient expected = gradient;
  expected.stopCount = written;
  for (int j = written; j < MaxGradientStops; ++j) expected.stops[j] = GradientStop{0, 0.0f};
  check(std::memcmp(&contents.gradient, &expected, sizeof expected) == 0, "the snapshot keeps the used stops");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Gradient gradient;
  std::string error;
  const bool read = readGradientRecord(data, size, gradient, error);
  check(read == (size == sizeof(Gradient)), "exactly the 2060-byte files are records");
  if (size < sizeof(Gradient)) return 0;
  if (!read) check(readGradientRecord(data, sizeof(Gradient), gradient, error), "the head is a record");

  const int16_t sizes[] = {0, 1, 32, 255};
  for (int16_t n : sizes) checkColorTable(gradient, n);
  if (size >= sizeof(Gradient) + 2) {
    const uint8_t* tail = data + sizeof(Gradient);
    checkColorTable(gradient, static_cast<int16_t>(tail[0] | tail[1] << 8));
  }
  checkSnapshot(gradient);
  return 0;
}
