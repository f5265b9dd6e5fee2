#include "tests/x11/user_input.h"

#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/x11/hack_process.h"

bool xdotool(const std::string& args) {
  const std::string folder = freshFolder("xdotool");
  const std::string command = VORLITH_XDOTOOL " " + args + " >" + folder + "out 2>" + folder + "err";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void focusWindow(Window window) {
  // Only a viewable window takes the focus; until then keys would go where
  // the pointer is.
  eventually([&] {
    XWindowAttributes a;
    return XGetWindowAttributes(testDisplay(), window, &a) != 0 && a.map_state == IsViewable;
  });
  XSetInputFocus(testDisplay(), window, RevertToPointerRoot, CurrentTime);
  XSync(testDisplay(), False);
}

bool writePicturePng(const std::string& path, const WindowPicture& picture) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(picture.width) * 3);
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      const uint32_t p = picture.rgb[static_cast<size_t>(y) * picture.width + x];
      row[3 * x] = static_cast<png_byte>(p >> 16);
      row[3 * x + 1] = static_cast<png_byte>(p >> 8);
      row[3 * x + 2] = static_cast<png_byte>(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

std::string screenshotFolder() {
  const char* folder = std::getenv("VORLITH_X11_SCREENSHOTS");
  return folder != nullptr ? folder : "";
}
