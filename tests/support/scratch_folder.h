#pragma once
// Where a test program writes its files: a folder of its own, made on first use
// inside the test's build folder and removed at exit. Tests write nowhere else,
// and the programs of several build folders can run at the same time.
// VORLITH_TEST_BUILD_FOLDER is the test target's CMAKE_CURRENT_BINARY_DIR.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

struct ScratchFolder {
  std::string path;  // ends in '/'
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

inline const std::string& scratchFolder() {
  static const ScratchFolder folder = [] {
    std::string path = VORLITH_TEST_BUILD_FOLDER "/scratch-XXXXXX";
    if (::mkdtemp(path.data()) == nullptr) {
      std::perror("cannot make a scratch folder");
      std::abort();
    }
    return ScratchFolder{path + "/"};
  }();
  return folder.path;
}
