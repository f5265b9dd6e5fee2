// The shared scripts of editor actions on the model: the stops, colors and
// interpolation each must leave.
#include <gtest/gtest.h>

#include "tests/editor/editor_action_cases.h"

namespace {

TEST(EditorActionScripts, LeaveTheirStops) {
  for (const EditorActionCase& c : editorActionCases()) {
    SCOPED_TRACE(c.name);
    EditorFixture f(c.start);
    for (const EditorStep& step : c.steps) runOnModel(f, step);
    const Gradient& g = f.editor.gradient;
    ASSERT_EQ(g.stopCount, c.stops.size());
    for (size_t i = 0; i < c.stops.size(); ++i) {
      EXPECT_EQ(g.stops[i].color, c.stops[i].color) << i;
      EXPECT_EQ(g.stops[i].position, c.stops[i].position) << i;
    }
    EXPECT_EQ(g.startColor, c.startColor);
    EXPECT_EQ(g.endColor, c.endColor);
    EXPECT_EQ(g.interpolation, c.interpolation);
  }
}

}  // namespace
