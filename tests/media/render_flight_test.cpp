// A clip drawn several frames at once is the clip of one thread, byte for
// byte, in every output: raw indices, colors, the GIF, the MP4 and the last
// frame's PNG, for clips longer and shorter than the number of threads.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/tool_run.h"

namespace {

struct Outputs {
  std::string raw, rgb, gif, mp4, png;
};

Outputs render(const std::string& args, uint32_t threads) {
  const std::string folder = freshFolder("flight");
  const ToolRun run = runTool(args + " --threads " + std::to_string(threads) + " --raw a.raw --rgb a.rgb --gif a.gif" +
                                  " --video a.mp4 --png a.png",
                              folder);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  return Outputs{readFile(folder + "a.raw"), readFile(folder + "a.rgb"), readFile(folder + "a.gif"),
                 readFile(folder + "a.mp4"), readFile(folder + "a.png")};
}

TEST(RenderFlightTest, EveryThreadCountWritesTheOneThreadBytes) {
  const char* clips[] = {
      "--size 37x21 --frames 1",
      "--size 37x21 --frames 3 --model 5 --it 64",
      "--size 64x48 --frames 10 --model 7 --it 255 --fps 24",
      "--size 161x121 --frames 7 --model 3 --it 255 --seed 4000",
      "--size 64x48 --frames 17 --c -0.2,0.6 --it 100",
  };
  for (const char* clip : clips) {
    const Outputs one = render(clip, 1);
    ASSERT_FALSE(one.raw.empty());
    ASSERT_FALSE(one.mp4.empty());
    for (const uint32_t threads : {2u, 3u, 8u, 16u}) {
      SCOPED_TRACE(std::string(clip) + " on " + std::to_string(threads) + " threads");
      const Outputs many = render(clip, threads);
      EXPECT_TRUE(many.raw == one.raw);
      EXPECT_TRUE(many.rgb == one.rgb);
      EXPECT_TRUE(many.gif == one.gif);
      EXPECT_TRUE(many.mp4 == one.mp4);
      EXPECT_TRUE(many.png == one.png);
    }
  }
}

// A PNG alone draws the last frame alone, on every thread.
TEST(RenderFlightTest, ThePictureOfAClipIsItsLastFrame) {
  const std::string folder = freshFolder("last");
  for (const uint32_t threads : {1u, 5u, 16u}) {
    SCOPED_TRACE(threads);
    const std::string t = " --threads " + std::to_string(threads);
    ASSERT_EQ(runTool("--size 300x200 --it 255 --frames 9" + t + " --png alone.png", folder).exitCode, 0);
    ASSERT_EQ(runTool("--size 300x200 --it 255 --frames 9" + t + " --png with.png --raw with.raw", folder).exitCode, 0);
    EXPECT_TRUE(readFile(folder + "alone.png") == readFile(folder + "with.png"));
  }
}

}  // namespace
