// Pictures of the window for people to look at: written into the build
// folder (tests/ui/) at a typical size, with the color chooser open too.
#include <gtest/gtest.h>

#include "tests/ui/rgb_png.h"
#include "tests/ui/window_fixture.h"

namespace {

void writePicture(WindowFixture& f, const char* name) {
  uiInvalidate(f.window);
  ASSERT_TRUE(uiDraw(f.window, f.canvas));
  // Into this test's build folder, wherever the program is started from.
  const std::string path = std::string(VORLITH_UI_PICTURE_DIR) + "/" + name;
  ASSERT_TRUE(writeCanvasPng(f.canvas, path)) << path;
}

TEST(WindowPictures, TypicalSizes) {
  SaverSettings s;
  {
    WindowFixture f(s, 920, 460, 1);
    f.clickWidget(WidgetKind::Button, 1, WindowAction::Preset);  // ember
    f.click(f.editorX(StripArea.left + 5 + 187), f.editorY(90));  // select a marker
    writePicture(f, "settings-window.png");
    f.click(f.editorX(StartSwatchArea.left + 4), f.editorY(StartSwatchArea.top + 4));
    writePicture(f, "settings-window-chooser.png");
  }
  {
    const UiSize narrow = uiMinimumSize(1);
    WindowFixture f(s, narrow.width, narrow.height, 1);
    writePicture(f, "settings-window-narrow.png");
  }
  {
    WindowFixture f(s, 920, 460, 2);
    writePicture(f, "settings-window-scale2.png");
  }
}

}  // namespace
