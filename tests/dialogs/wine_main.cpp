// Test program for the running saver's dialogs: dialogs_wine_tests PATH-OF-vorlith.scr
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/dialogs/saver_process.h"

namespace {

// CMake hands over a Unix path; Wine shows the Unix root as drive Z:.
std::string windowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: dialogs_wine_tests PATH-OF-vorlith.scr\n");
    return 2;
  }
  saverPath = windowsPath(argv[1]);
  return RUN_ALL_TESTS();
}
