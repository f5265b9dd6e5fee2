// Every X test program runs on a private Xvfb of its own, 1280x1024 at depth
// 24 with MIT-SHM, started before its first test and ended after its last.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/x11/xvfb_server.h"

namespace {

class XvfbEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    std::string error;
    if (!startXvfb(server_, "1280x1024x24", {}, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    ::setenv("DISPLAY", server_.display.c_str(), 1);
  }
  void TearDown() override { stopXvfb(server_); }

 private:
  XvfbServer server_;
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace
