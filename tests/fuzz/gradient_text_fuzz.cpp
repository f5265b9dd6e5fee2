// A gradient file as the programs take it (vorlith --gradient FILE): a record
// or text, through the reader. What it accepts as text is sound and writes
// back to text that reads to the same record; a record the text can hold
// does the same; every refusal is one line.
#include <cstring>
#include <string>

#include "gradient/gradient_file.h"
#include "gradient/gradient_input.h"
#include "gradient/gradient_text.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool sameRecord(const Gradient& a, const Gradient& b) {
  uint8_t left[sizeof(Gradient)], right[sizeof(Gradient)];
  writeGradientRecord(a, left);
  writeGradientRecord(b, right);
  return std::memcmp(left, right, sizeof left) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > GradientFileLimit) return 0;
  const bool record = size == sizeof(Gradient) && std::memchr(data, 0, size) != nullptr;
  Gradient gradient;
  std::string why;
  if (!readGradientFile(data, size, gradient, why)) {
    check(!why.empty() && why.find('\n') == std::string::npos, "a refusal is one line");
    return 0;
  }
  std::string text;
  const bool written = formatGradientText(gradient, text, why);
  if (!record) check(written, "what the text form reads, it can write");
  if (!written) {
    check(why.find('\n') == std::string::npos, "a refused record's reason is one line");
    return 0;
  }
  Gradient again;
  check(parseGradientText(text, again, why), "written text reads back");
  check(sameRecord(again, gradient), "written text reads back to the same record");
  return 0;
}
