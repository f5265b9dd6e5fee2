#include "tests/host/driver/snapshot_bytes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/host/driver/files.h"

static int usage() {
  std::fprintf(stderr, "usage: snapshot-bytes --out FILE --c RE,IM --model M --it N --zoom Z --gradient FILE\n");
  return 2;
}

template <typename T>
static void append(std::vector<uint8_t>& out, T value) {
  uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

static uint32_t bitsOf(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// Half extents of the plane shown for a zoom slider position.
static void halfExtents(uint32_t zoom, float& halfWidth, float& halfHeight) {
  double w = 5.0 * std::pow(0.05, zoom * 0.01);
  halfWidth = float(w);
  halfHeight = float(0.75 * w);
}

int snapshotBytes(int argc, char** argv) {
  std::string outPath, gradientPath;
  float cRe = 0, cIm = 0;
  long model = -1, it = -1, zoom = -1;
  bool haveC = false;
  for (int i = 0; i + 1 < argc; i += 2) {
    std::string arg = argv[i];
    const char* value = argv[i + 1];
    if (arg == "--out") outPath = value;
    else if (arg == "--gradient") gradientPath = value;
    else if (arg == "--model") model = std::strtol(value, nullptr, 10);
    else if (arg == "--it") it = std::strtol(value, nullptr, 10);
    else if (arg == "--zoom") zoom = std::strtol(value, nullptr, 10);
    else if (arg == "--c") haveC = std::sscanf(value, "%f,%f", &cRe, &cIm) == 2;
    else return usage();
  }
  if (argc % 2 != 0 || outPath.empty() || gradientPath.empty() || !haveC || model < 0 || model > 7 || it < 0 ||
      zoom < 0)
    return usage();

  // The oracle itself must reproduce the known extents of the default zoom.
  float checkWidth, checkHeight;
  halfExtents(40, checkWidth, checkHeight);
  if (bitsOf(checkWidth) != 0x3FC117F9 || bitsOf(checkHeight) != 0x3F90D1FB) {
    std::fprintf(stderr, "zoom 40 gives %08x %08x here\n", bitsOf(checkWidth), bitsOf(checkHeight));
    return 2;
  }

  std::vector<uint8_t> gradient;
  if (!readFile(gradientPath, gradient) || gradient.size() != 2060) {
    std::fprintf(stderr, "%s is not a 2060-byte gradient record\n", gradientPath.c_str());
    return 2;
  }
  static const uint32_t power[8] = {2, 3, 4, 6, 8, 4, 8, 3};
  static const uint32_t familyId[8] = {1, 1, 1, 1, 1, 9, 9, 9};
  float halfWidth, halfHeight;
  halfExtents(uint32_t(zoom), halfWidth, halfHeight);
  uint32_t stopCount = gradient[0] | gradient[1] << 8;
  if (stopCount > 256) stopCount = 256;
  const uint32_t gradientLength = 8 * stopCount + 12;

  std::vector<uint8_t> out = {'K', 'W', 'V', 0};
  append<uint32_t>(out, 3);
  append<double>(out, cRe);
  append<double>(out, cIm);
  append<double>(out, power[model]);
  append<double>(out, 0.0);
  append<double>(out, 1.0);
  append<double>(out, 0.0);
  append<double>(out, 0.0);
  append<float>(out, 4.0f);
  append<uint32_t>(out, familyId[model]);
  append<uint32_t>(out, 1);
  append<uint32_t>(out, uint32_t(it));
  append<double>(out, -double(halfWidth));
  append<double>(out, double(halfWidth));
  append<double>(out, -double(halfHeight));
  append<double>(out, double(halfHeight));
  append<uint32_t>(out, gradientLength);
  out.insert(out.end(), gradient.begin(), gradient.begin() + gradientLength);
  if (!writeFile(outPath, out)) {
    std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
    return 2;
  }
  return 0;
}
