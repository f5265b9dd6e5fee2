// vorlith-bitmaps: writes the model pictures (model0.bmp .. model7.bmp) and the
// program icon (vorlith.ico) that the Windows resources embed.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/bitmaps/bmp_file.h"
#include "tools/bitmaps/ico_file.h"
#include "tools/bitmaps/model_pictures.h"

namespace {

constexpr char Usage[] =
    "usage: vorlith-bitmaps OUTPUT_DIR\n"
    "Renders one frame of each fractal model as a 100x100 256-color RLE8 bitmap\n"
    "(model0.bmp .. model7.bmp) and the program icon (vorlith.ico) into OUTPUT_DIR.\n";

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (argc != 2 || argv[1][0] == '\0' || argv[1][0] == '-') {
    std::fputs(Usage, stderr);
    return 2;
  }
  const std::string dir = argv[1];

  for (const ModelPicture& picture : modelPictures) {
    uint32_t colors[256];
    modelPictureColors(picture, colors);
    const std::vector<uint8_t> pixels = renderModelPicture(picture);
    const std::string path = dir + "/model" + std::to_string(picture.model) + ".bmp";
    if (!writeFile(path, rle8BitmapFile(pixels.data(), PictureSize, PictureSize, PictureSize, colors))) {
      std::fprintf(stderr, "vorlith-bitmaps: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  const std::string iconPath = dir + "/vorlith.ico";
  if (!writeFile(iconPath, iconFile(renderIconImages({48, 32, 16})))) {
    std::fprintf(stderr, "vorlith-bitmaps: cannot write %s\n", iconPath.c_str());
    return 1;
  }
  return 0;
}
