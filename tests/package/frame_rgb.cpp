// frame-rgb RAW WxH PALETTE OUT: vorlith-render's frame (--raw, rows padded to
// 4 bytes) through its palette (--palette, 0xRRGGBB a line) as W*H*3 bytes of
// RGB, what ImageMagick gives for an `xwd -root` capture in rgb: form. The
// screen tests compare the two byte for byte.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Size {
  int width = 0;
  int height = 0;
};

bool parseSize(const std::string& text, Size& size) {
  return std::sscanf(text.c_str(), "%dx%d", &size.width, &size.height) == 2 && size.width > 0 &&
         size.height > 0;
}

bool readPalette(const std::string& path, std::vector<uint32_t>& palette) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return false;
  unsigned color = 0;
  while (palette.size() < 256 && std::fscanf(f, "%x", &color) == 1) palette.push_back(color);
  std::fclose(f);
  return !palette.empty();
}

bool readBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Indices past the palette's end stand out as magenta rather than passing
// silently as some palette color.
std::vector<uint8_t> toRgb(const std::vector<uint8_t>& raw, Size size, const std::vector<uint32_t>& palette) {
  const int pitch = (size.width + 3) / 4 * 4;
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(size.width) * size.height * 3);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const uint8_t index = raw[static_cast<size_t>(y) * pitch + x];
      const uint32_t color = index < palette.size() ? palette[index] : 0xFF00FFu;
      rgb.push_back(static_cast<uint8_t>(color >> 16));
      rgb.push_back(static_cast<uint8_t>(color >> 8));
      rgb.push_back(static_cast<uint8_t>(color));
    }
  }
  return rgb;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: frame-rgb RAW WxH PALETTE OUT\n");
    return 2;
  }
  Size size;
  std::vector<uint8_t> raw;
  std::vector<uint32_t> palette;
  if (!parseSize(argv[2], size)) {
    std::fprintf(stderr, "frame-rgb: bad size '%s'\n", argv[2]);
    return 2;
  }
  if (!readBytes(argv[1], raw) || raw.size() != static_cast<size_t>((size.width + 3) / 4 * 4) * size.height) {
    std::fprintf(stderr, "frame-rgb: %s is not a %dx%d raw frame\n", argv[1], size.width, size.height);
    return 2;
  }
  if (!readPalette(argv[3], palette)) {
    std::fprintf(stderr, "frame-rgb: no palette in %s\n", argv[3]);
    return 2;
  }
  const std::vector<uint8_t> rgb = toRgb(raw, size, palette);
  std::ofstream out(argv[4], std::ios::binary);
  out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return out ? 0 : 1;
}
