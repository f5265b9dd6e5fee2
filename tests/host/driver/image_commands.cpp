#include "tests/host/driver/image_commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/host/driver/files.h"

static int usage() {
  std::fprintf(stderr,
               "usage: expect-image --raw FILE --size WxH --palette FILE [--flip] --out FILE\n"
               "       diff-image EXPECTED ACTUAL WxH\n");
  return 2;
}

// One color per line, "0xRRGGBB", entry 0 first.
static bool readPalette(const std::string& path, std::vector<uint32_t>& colors) {
  std::vector<uint8_t> text;
  if (!readFile(path, text)) return false;
  text.push_back(0);
  colors.clear();
  const char* p = reinterpret_cast<const char*>(text.data());
  while (*p) {
    while (*p == '\n' || *p == '\r' || *p == ' ') ++p;
    if (!*p) break;
    char* end = nullptr;
    unsigned long value = std::strtoul(p, &end, 16);
    if (end == p) return false;
    colors.push_back(uint32_t(value) & 0xFFFFFF);
    p = end;
  }
  return true;
}

int expectImage(int argc, char** argv) {
  std::string rawPath, palettePath, outPath;
  uint32_t width = 0, height = 0;
  bool flip = false, sized = false;
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--raw" && hasValue) rawPath = argv[++i];
    else if (arg == "--palette" && hasValue) palettePath = argv[++i];
    else if (arg == "--out" && hasValue) outPath = argv[++i];
    else if (arg == "--size" && hasValue) sized = parseSize(argv[++i], width, height);
    else if (arg == "--flip") flip = true;
    else return usage();
  }
  if (rawPath.empty() || palettePath.empty() || outPath.empty() || !sized) return usage();

  std::vector<uint8_t> raw;
  std::vector<uint32_t> palette;
  if (!readFile(rawPath, raw)) {
    std::fprintf(stderr, "cannot read %s\n", rawPath.c_str());
    return 2;
  }
  if (!readPalette(palettePath, palette) || palette.empty()) {
    std::fprintf(stderr, "cannot read the palette %s\n", palettePath.c_str());
    return 2;
  }
  const size_t pitch = (size_t(width) + 3) & ~size_t(3);
  if (raw.size() != pitch * height) {
    std::fprintf(stderr, "%s holds %zu bytes, %ux%u needs %zu\n", rawPath.c_str(), raw.size(), width, height,
                 pitch * height);
    return 2;
  }
  std::vector<uint8_t> picture;
  picture.reserve(size_t(width) * height * 3);
  for (uint32_t y = 0; y < height; ++y) {
    // Frame row 0 is the lowest imaginary part: the top row in full screen,
    // the bottom row of a bottom-up DIB.
    const uint8_t* row = raw.data() + pitch * (flip ? height - 1 - y : y);
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t color = row[x] < palette.size() ? palette[row[x]] : 0;  // entries above the table: black
      picture.push_back(uint8_t(color >> 16));
      picture.push_back(uint8_t(color >> 8));
      picture.push_back(uint8_t(color));
    }
  }
  if (!writeFile(outPath, picture)) {
    std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
    return 2;
  }
  return 0;
}

int diffImage(int argc, char** argv) {
  uint32_t width, height;
  if (argc != 3 || !parseSize(argv[2], width, height)) return usage();
  std::vector<uint8_t> expected, actual;
  if (!readFile(argv[0], expected) || !readFile(argv[1], actual)) {
    std::fprintf(stderr, "cannot read the pictures\n");
    return 2;
  }
  const size_t size = size_t(width) * height * 3;
  if (expected.size() != size || actual.size() != size) {
    std::printf("sizes differ: expected %zu bytes, actual %zu, %ux%u needs %zu\n", expected.size(), actual.size(),
                width, height, size);
    return 1;
  }
  size_t differing = 0;
  for (size_t i = 0; i < size; i += 3) {
    if (std::memcmp(&expected[i], &actual[i], 3) == 0) continue;
    if (differing < 10) {
      size_t pixel = i / 3;
      std::printf("pixel %zu,%zu expected %02x%02x%02x actual %02x%02x%02x\n", pixel % width, pixel / width,
                  expected[i], expected[i + 1], expected[i + 2], actual[i], actual[i + 1], actual[i + 2]);
    }
    ++differing;
  }
  std::printf("%zu of %zu pixels differ\n", differing, size / 3);
  return differing == 0 ? 0 : 1;
}
