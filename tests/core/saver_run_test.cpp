// The saver run driven as a host drives it, by a fake host that keeps its
// pixels in memory: frames equal the engine's for the same view and c, the
// pixels come through the screen's conversion, F12 gives the frame shown, the
// end rules, a pause holds c, and the wait between frames.
#include "core/saver_run.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/animation.h"
#include "core/engine_params.h"
#include "core/frame_palette.h"
#include "engine/renderer.h"

namespace {

// The host's side: 32-bit pixels through the run's palette, as a window shows them.
struct FakeHost {
  // One pixel per screen position with no row padding. The callback below indexes it without a
  // bounds check, so it must be sized before a draw.
  std::vector<uint32_t> shown;
  uint32_t width = 0;
  // Borrowed from the run, so the run has to stay alive while frames are drawn for this host.
  const uint32_t* palette = nullptr;
};

// Index rows lie pitch bytes apart, host rows width pixels apart. With width 203 and pitch 204,
// pixel (2, 1) is read from index 206 and written to 205. Only the rectangle named in the call is
// touched.
void convertToHost(void* context, const uint8_t* indices, uint32_t pitch, uint32_t firstRow, uint32_t rows,
                   uint32_t firstColumn, uint32_t columns) {
  FakeHost& host = *static_cast<FakeHost*>(context);
  for (uint32_t y = firstRow; y < firstRow + rows; ++y) {
    for (uint32_t x = firstColumn; x < firstColumn + columns; ++x) {
      host.shown[static_cast<size_t>(y) * host.width + x] = host.palette[indices[static_cast<size_t>(y) * pitch + x]];
    }
  }
}

// The F12 test checks model 5 and it 60 as literals, so a change here has to be made there too.
SaverSettings someSettings() {
  SaverSettings s;
  s.model = 5;
  s.it = 60;
  s.zoom = 70;
  return s;
}

// The reference frame, made by calling the engine directly with no SaverRun between. Callers have
// to index it with the rounded pitch, not with w.
std::vector<uint8_t> engineFrame(const SaverSettings& s, uint32_t w, uint32_t h, JuliaParameter c) {
  const EngineState state = setupView(engineParamsFrom(s, ViewShape::Fit), w, h);
  // Rounds up to a multiple of four: 203 becomes 204, 5 becomes 8, 64 stays 64.
  const uint32_t pitch = (w + 3) / 4 * 4;
  std::vector<uint8_t> frame(static_cast<size_t>(pitch) * h);
  renderFrame(state, frame.data(), pitch, c.re, c.im);
  return frame;
}

struct RunCase {
  const char* name;
  uint32_t threads;
  bool adapt;
  uint32_t width, height;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of RunCase.
// It makes a failure show the case's name.
void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class RunFrames : public testing::TestWithParam<RunCase> {};

// Each frame is checked twice: the indices the run drew against the engine's, then the host's
// pixels against those indices put through a palette built separately from the run's.
TEST_P(RunFrames, DrawsTheEnginesFrameAndConvertsEveryPixel) {
  const RunCase& c = GetParam();
  const SaverSettings s = someSettings();
  RunOptions options;
  options.maxThreads = c.threads;
  options.adaptThreads = c.adapt;
  SaverRun run;
  // Both clocks name the same moment, 1000 ms and 1000000 microseconds.
  ASSERT_TRUE(startRun(run, s, options, 1000, 1000000));
  FakeHost host;
  host.palette = run.palette;
  RunScreen screen;
  uint64_t now = 1000000;
  // A resize between frames, as a window gets.
  const uint32_t sizes[2][2] = {{c.width, c.height}, {c.height + 3, c.width}};
  // The second size swaps the sides and adds three, so 203 by 131 is followed by 134 by 203. The
  // run must cope with a new pitch and a new row count without being restarted.
  for (const auto& size : sizes) {
    host.width = size[0];
    // A pixel that the conversion skips keeps 0xDEADBEEF instead of its palette colour, and the
    // comparison below shows it.
    host.shown.assign(static_cast<size_t>(size[0]) * size[1], 0xDEADBEEF);
    // The host gives no pixel memory here, so the drawn frame is read back through screen.indices
    // and screen.pitch.
    reshapeScreen(run, screen, size[0], size[1], ScreenBuffer{}, ScreenPixels{convertToHost, &host});
    for (uint32_t f = 0; f < 3; ++f) {
      const uint32_t ms = 1000 + f * 17;
      const JuliaParameter cNow = frameParameter(run, ms, now);
      EXPECT_EQ(cNow.re, animationAt(run.path, ms).re);
      drawScreen(run, screen, cNow);
      // Pretends that drawing took 2000 microseconds, then moves the clock past the drawing and
      // the wait that frameDone asks for, as a sleeping host would.
      now += frameDone(run, now + 2000) + 2000;
      const std::vector<uint8_t> expected = engineFrame(s, size[0], size[1], cNow);
      uint32_t palette[PaletteSize];
      framePalette(palette, s);
      for (uint32_t y = 0; y < size[1]; ++y) {
        for (uint32_t x = 0; x < size[0]; ++x) {
          // Using screen.pitch for the reference frame relies on the run rounding the width just
          // as engineFrame does.
          const uint8_t index = expected[static_cast<size_t>(y) * screen.pitch + x];
          ASSERT_EQ(screen.indices[static_cast<size_t>(y) * screen.pitch + x], index) << x << "," << y;
          ASSERT_EQ(host.shown[static_cast<size_t>(y) * size[0] + x], palette[index]) << x << "," << y;
        }
      }
    }
  }
  stopRun(run);
}

// The sizes cover widths that are multiples of four and widths that are not. In odd_tiny the first
// size has three rows for three threads.
INSTANTIATE_TEST_SUITE_P(Hosts, RunFrames,
                         testing::Values(RunCase{"one_thread", 1, true, 64, 48},
                                         RunCase{"four_threads_fixed", 4, false, 203, 131},
                                         RunCase{"eight_threads_adapting", 8, true, 640, 360},
                                         RunCase{"odd_tiny", 3, false, 5, 3}));

TEST(SaverRun, HostBufferKeepsItsPitchAndF12GivesTheFrameShown) {
  const SaverSettings s = someSettings();
  SaverRun run;
  RunOptions options;
  options.ending = RunEnding::AnyInputButF12;
  ASSERT_TRUE(startRun(run, s, options, 0, 0));
  // A width of 50 is drawn as 52 columns, so a pitch of 64 leaves 12 bytes of padding in each row.
  constexpr uint32_t W = 50, H = 30, Pitch = 64;
  std::vector<uint8_t> dib(Pitch * H, 0xAB);
  RunScreen screen;
  // The last field comes back as frame.bottomUp. The comparison below still expects engine row y
  // at y * Pitch, so the flag does not reorder the rows in memory.
  reshapeScreen(run, screen, W, H, ScreenBuffer{dib.data(), Pitch, true});
  EXPECT_FALSE(takeSnapshotRequest(run));
  EXPECT_EQ(runEvent(run, RunEvent{RunEventKind::Key, RunKey::F12}), RunAnswer::Snapshot);
  const JuliaParameter c = frameParameter(run, 420, 0);
  drawScreen(run, screen, c);
  // The request made before the draw is still pending after it, and taking it clears it, so one
  // key press yields one snapshot.
  EXPECT_TRUE(takeSnapshotRequest(run));
  EXPECT_FALSE(takeSnapshotRequest(run));
  // The frame carries the c of the last draw, and its pixels point into the host's own buffer, so
  // a later draw there would change them.
  const SnapshotFrame frame = shownFrame(run, screen);
  EXPECT_EQ(frame.cRe, c.re);
  EXPECT_EQ(frame.cIm, c.im);
  EXPECT_EQ(frame.model, 5u);
  EXPECT_EQ(frame.it, 60u);
  EXPECT_EQ(frame.pixels, dib.data());
  EXPECT_EQ(frame.pitch, Pitch);
  EXPECT_TRUE(frame.bottomUp);
  EXPECT_EQ(frame.view.xMin, screen.engine.view.xMin);
  const std::vector<uint8_t> expected = engineFrame(s, W, H, c);
  for (uint32_t y = 0; y < H; ++y) {
    for (uint32_t x = 0; x < Pitch; ++x) {
      // Groups of four pixels are drawn whole; the host's padding past them stays as it was.
      constexpr uint32_t Drawn = (W + 3) / 4 * 4;
      // The reference frame has rows of 52 bytes, the host's buffer rows of 64. Columns 0 to 51
      // must match the engine and columns 52 to 63 must still hold 0xAB.
      const uint8_t want = x < Drawn ? expected[y * Drawn + x] : 0xAB;
      ASSERT_EQ(dib[y * Pitch + x], want) << x << "," << y;
    }
  }
  stopRun(run);
}

struct EndingCase {
  const char* name;
  RunEnding ending;
  RunEvent event;
  RunAnswer answer;
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

class RunEndings : public testing::TestWithParam<EndingCase> {};

// Each case gets a fresh run and a single event. An answer of None must leave both the ending and
// the snapshot request unset.
TEST_P(RunEndings, AnswerByTheRule) {
  const EndingCase& c = GetParam();
  SaverRun run;
  RunOptions options;
  options.ending = c.ending;
  ASSERT_TRUE(startRun(run, SaverSettings{}, options, 0, 0));
  EXPECT_EQ(runEvent(run, c.event), c.answer);
  EXPECT_EQ(runEnding(run), c.answer == RunAnswer::End);
  EXPECT_EQ(takeSnapshotRequest(run), c.answer == RunAnswer::Snapshot);
  stopRun(run);
}

constexpr RunEvent key(RunKey k) { return RunEvent{RunEventKind::Key, k}; }
// Members are filled by position, so RunKey::Other only holds the key's place to reach the one
// after it.
constexpr RunEvent press() { return RunEvent{RunEventKind::ButtonPress, RunKey::Other, 1}; }
constexpr RunEvent motion() { return RunEvent{RunEventKind::Motion, RunKey::Other, 0, 40, 30}; }
constexpr RunEvent closing() { return RunEvent{RunEventKind::Close}; }

// F12 is where the four rules differ most: it ends under AnyInput, asks for a snapshot under
// AnyInputButF12 and QuitKeys, and does nothing under CloseOnly.
INSTANTIATE_TEST_SUITE_P(
    Rules, RunEndings,
    testing::Values(EndingCase{"saver_any_key", RunEnding::AnyInput, key(RunKey::Other), RunAnswer::End},
                    EndingCase{"saver_f12_ends_too", RunEnding::AnyInput, key(RunKey::F12), RunAnswer::End},
                    EndingCase{"saver_button", RunEnding::AnyInput, press(), RunAnswer::End},
                    EndingCase{"saver_motion_goes_on", RunEnding::AnyInput, motion(), RunAnswer::None},
                    EndingCase{"windows_f12_saves", RunEnding::AnyInputButF12, key(RunKey::F12), RunAnswer::Snapshot},
                    EndingCase{"windows_space_ends", RunEnding::AnyInputButF12, key(RunKey::Space), RunAnswer::End},
                    EndingCase{"windows_button", RunEnding::AnyInputButF12, press(), RunAnswer::End},
                    EndingCase{"window_q", RunEnding::QuitKeys, key(RunKey::Q), RunAnswer::End},
                    EndingCase{"window_escape", RunEnding::QuitKeys, key(RunKey::Escape), RunAnswer::End},
                    EndingCase{"window_other_key", RunEnding::QuitKeys, key(RunKey::Other), RunAnswer::None},
                    EndingCase{"window_button", RunEnding::QuitKeys, press(), RunAnswer::None},
                    EndingCase{"window_f12", RunEnding::QuitKeys, key(RunKey::F12), RunAnswer::Snapshot},
                    EndingCase{"window_close", RunEnding::QuitKeys, closing(), RunAnswer::End},
                    EndingCase{"wallpaper_key", RunEnding::CloseOnly, key(RunKey::Escape), RunAnswer::None},
                    EndingCase{"wallpaper_f12", RunEnding::CloseOnly, key(RunKey::F12), RunAnswer::None},
                    EndingCase{"wallpaper_button", RunEnding::CloseOnly, press(), RunAnswer::None},
                    EndingCase{"wallpaper_close", RunEnding::CloseOnly, closing(), RunAnswer::End}));

// A banded screen drawn a band at a time into the host's rows gives the whole
// frame's bytes, for a rectangle the host shows and for the start view.
TEST(SaverRun, BandsOfABandedScreenMakeTheWholeFrame) {
  const SaverSettings s = someSettings();
  RunOptions options;
  options.maxThreads = 3;
  options.adaptThreads = false;
  SaverRun run;
  ASSERT_TRUE(startRun(run, s, options, 0, 0));
  // With 61 rows and steps of 16 the bands start at 0, 16, 32 and 48, and the last has only 13
  // rows left. The pitch of 100 is 97 rounded up to a multiple of four.
  constexpr uint32_t W = 97, H = 61, Pitch = 100;
  for (bool rectangle : {false, true}) {
    RunScreen screen, whole;
    reshapeBandedScreen(run, screen, W, H);
    reshapeScreen(run, whole, W, H);
    if (rectangle) {
      // Both screens get the same fitted rectangle; a difference there would show up as differing
      // pixels.
      const PlaneRectangle r = fitRectangle(PlaneRectangle{-0.3, 0.45, -0.2, 0.31}, W, H);
      showRectangle(screen, r);
      showRectangle(whole, r);
      // The view is also built straight from the engine calls, because two screens that agree
      // could still both show the wrong rectangle.
      EngineState expected = setupView(engineParamsFrom(s, ViewShape::Fit), W, H);
      setViewRectangle(expected, r.xMin, r.xMax, r.yMin, r.yMax);
      EXPECT_EQ(screen.engine.view.dx, expected.view.dx);
      EXPECT_EQ(screen.engine.view.xMin, expected.view.xMin);
    }
    // One c serves the whole frame and all its bands; bands drawn with different values would not
    // join up.
    const JuliaParameter c = frameParameter(run, 777, 0);
    drawScreen(run, whole, c);
    // Room for 17 rows, one more than the step, so a count of up to 17 from frameBandRows fits. A
    // larger step needs a larger buffer.
    std::vector<uint8_t> rows(Pitch * 17);
    for (uint32_t top = 0; top < H; top += 16) {
      // Each band is written from the start of the buffer, so picture row y is found at buffer row
      // y - top.
      drawScreenRows(run, screen, c, rows.data(), Pitch, top, frameBandRows(H, top, 16));
      for (uint32_t y = top; y < H && y < top + 16; ++y) {
        for (uint32_t x = 0; x < W; ++x) {
          ASSERT_EQ(rows[(y - top) * Pitch + x], whole.indices[static_cast<size_t>(y) * whole.pitch + x])
              << x << "," << y << (rectangle ? " of the rectangle" : "");
        }
      }
    }
  }
  stopRun(run);
}

TEST(SaverRun, APauseHoldsCAndThePathResumesFromIt) {
  SaverRun run;
  ASSERT_TRUE(startRun(run, SaverSettings{}, RunOptions{}, 100, 0));
  const JuliaParameter before = frameParameter(run, 1100, 0);
  // Paused at the very time of the last frame, so the held c must equal that frame's exactly.
  pauseRun(run, true, 1100);
  const JuliaParameter held = frameParameter(run, 5000, 0);
  EXPECT_EQ(held.re, before.re);
  EXPECT_EQ(held.im, before.im);
  pauseRun(run, false, 5000);
  // 3900 ms were spent paused: the path is where it was 3900 ms earlier.
  const JuliaParameter resumed = frameParameter(run, 6000, 0);
  // 6000 - (5000 - 1100) = 2100. The shifted time is applied to run.path as it stands, so the
  // pause has to be kept outside the path; moving the path too would count it twice.
  const JuliaParameter expected = animationAt(run.path, 2100);
  EXPECT_EQ(resumed.re, expected.re);
  EXPECT_EQ(resumed.im, expected.im);
  stopRun(run);
}

TEST(SaverRun, AFixedCStaysAndTheScheduleGivesTheWait) {
  SaverRun run;
  RunOptions options;
  options.fixedC = true;
  options.c = JuliaParameter{0.25f, -0.5f};
  options.framePeriodUs = 10000;
  ASSERT_TRUE(startRun(run, SaverSettings{}, options, 0, 1000));
  // The last value lies 16 ms before a 32-bit millisecond clock wraps to zero.
  for (uint32_t ms : {0u, 777u, 0xFFFFFFF0u}) {
    const JuliaParameter c = frameParameter(run, ms, 1000);
    EXPECT_EQ(c.re, 0.25f);
    EXPECT_EQ(c.im, -0.5f);
  }
  // The run began at 1000, so the next frame is due at 1000 + 10000 = 11000. At 4000 that leaves
  // 7000 microseconds to wait.
  EXPECT_EQ(frameDone(run, 4000), 7000u);
  stopRun(run);

  options.framePeriodUs = 0;  // a compositor paces
  ASSERT_TRUE(startRun(run, SaverSettings{}, options, 0, 1000));
  EXPECT_EQ(frameDone(run, 4000), 0u);
  stopRun(run);

  // A seed the user gave starts the path, whatever the host's clock said.
  options.seeded = true;
  options.seedMs = 4242;
  options.fixedC = false;
  // The host's clock says 99 here, but the seed 4242 must win. The second run has no seed and
  // starts at 4242, so both must follow the same path.
  ASSERT_TRUE(startRun(run, SaverSettings{}, options, 99, 0));
  SaverRun seededNow;
  ASSERT_TRUE(startRun(seededNow, SaverSettings{}, RunOptions{}, 4242, 0));
  EXPECT_EQ(frameParameter(run, 5000, 0).re, frameParameter(seededNow, 5000, 0).re);
  // Only the real part is compared as a value above; the phase covers the imaginary part.
  EXPECT_EQ(run.path.phaseIm, seededNow.path.phaseIm);
  stopRun(seededNow);
  stopRun(run);
}

}  // namespace
