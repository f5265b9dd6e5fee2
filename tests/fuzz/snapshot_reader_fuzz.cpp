// Any bytes through the snapshot reader. What it accepts must feed the color
// table the saver would build and must write back as the same file.
#include <cstring>
#include <string>
#include <vector>

#include "engine/model_info.h"
#include "core/snapshot_reader.h"
#include "core/snapshot_record.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// The four f64 at 32..63 and the escape limit at 64: written constant, not
// read back, so a file that differs there reads but writes back the constants.
constexpr size_t ConstantsBegin = 32;
constexpr size_t ConstantsEnd = 68;

constexpr uint32_t Unwritten = 0xA5A5A5A5;  // byte 3 set: no built color has it

void checkColorTable(const Gradient& gradient, uint32_t it) {
  // Exactly it + 1 entries on the heap: a write past the table is an address fault.
  std::vector<uint32_t> table(it + 1, Unwritten);
  buildColorTable(table.data(), static_cast<int16_t>(it), gradient);
  for (uint32_t color : table) check((color & 0xFF000000) == 0, "every table entry is a written 0x00RRGGBB color");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SnapshotContents contents;
  std::string error;
  if (!readSnapshotRecord(data, size, contents, error)) {
    check(!error.empty() && error.find('\n') == std::string::npos, "a refusal has a one-line reason");
    return 0;
  }
  check(contents.model < ModelCount, "the model is a row of the table");
  check(contents.it <= 255, "the iteration limit fits the palette");
  check(contents.gradient.stopCount <= MaxGradientStops, "at most 256 stops");
  check(contents.xMin < contents.xMax && contents.yMin < contents.yMax, "the rectangle is not empty");
  for (int j = contents.gradient.stopCount; j < MaxGradientStops; ++j) {
    check(contents.gradient.stops[j].color == 0, "stops past the count are zero");
    const uint32_t zero = 0;
    check(std::memcmp(&contents.gradient.stops[j].position, &zero, sizeof zero) == 0,
          "stops past the count are zero");
  }

  checkColorTable(contents.gradient, contents.it);

  uint8_t again[SnapshotMaxSize];
  const ViewWindow view{contents.xMin, contents.xMax, contents.yMin, contents.yMax, 0.0f, 0.0f};
  const SnapshotLayout layout = buildSnapshotRecord(again, contents.cRe, contents.cIm, modelInfo(contents.model),
                                                    contents.it, view, contents.gradient);
  check(layout.size == size, "the contents write back to a file of the same size");
  check(std::memcmp(again, data, ConstantsBegin) == 0 &&
            std::memcmp(again + ConstantsEnd, data + ConstantsEnd, size - ConstantsEnd) == 0,
        "the contents write back to the same bytes");
  return 0;
}
