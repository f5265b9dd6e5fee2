// A full-screen pass starts its run anew after a refused password: new phases,
// no end left over from the last pass, but an F12 the last pass did not serve
// before it stopped is served by the next one.
#include "windows/mode_run.h"

#include <gtest/gtest.h>

namespace {

struct PassCase {
  const char* name;
  bool snapshotLeft, endLeft;
};

void PrintTo(const PassCase& c, std::ostream* out) { *out << c.name; }

class NextPass : public testing::TestWithParam<PassCase> {};

TEST_P(NextPass, KeepsOnlyTheUnservedSnapshot) {
  const PassCase& c = GetParam();
  SaverSettings settings;
  SaverRun run;
  ASSERT_TRUE(startModeRun(run, settings, fullScreenRunOptions(ViewShape::Classic, 0)));
  if (c.snapshotLeft) runEvent(run, RunEvent{.kind = RunEventKind::Key, .key = RunKey::F12});
  if (c.endLeft) runEvent(run, RunEvent{.kind = RunEventKind::ButtonPress, .button = 1});
  stopRun(run);

  ASSERT_TRUE(startModeRun(run, settings, fullScreenRunOptions(ViewShape::Classic, 0)));
  EXPECT_FALSE(runEnding(run));
  EXPECT_EQ(takeSnapshotRequest(run), c.snapshotLeft);
  EXPECT_FALSE(takeSnapshotRequest(run)) << "one request, one snapshot";
  stopRun(run);
}

INSTANTIATE_TEST_SUITE_P(Left, NextPass,
                         testing::Values(PassCase{"Nothing", false, false}, PassCase{"Snapshot", true, false},
                                         PassCase{"End", false, true}, PassCase{"SnapshotThenEnd", true, true}),
                         [](const testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

}  // namespace
