// The explorer's overlay over a host's 32-bit picture of the frame: the map's
// colors are its indices through the run's palette, the path lies on its
// points, the box and the text panel where the explorer puts them, and every
// other pixel is the frame's as the host showed it.
#include "ui/explorer_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Picture {
  std::vector<uint32_t> pixels;
  uint32_t width = 0;
  const uint32_t* palette = nullptr;
};

void toPicture(void* context, const uint8_t* indices, uint32_t pitch, uint32_t firstRow, uint32_t rows,
               uint32_t firstColumn, uint32_t columns) {
  Picture& p = *static_cast<Picture*>(context);
  for (uint32_t y = firstRow; y < firstRow + rows; ++y) {
    for (uint32_t x = firstColumn; x < firstColumn + columns; ++x) {
      p.pixels[static_cast<size_t>(y) * p.width + x] = p.palette[indices[static_cast<size_t>(y) * pitch + x]];
    }
  }
}

struct Window {
  SaverRun run;
  Explorer ex;
  RunScreen screen;
  Picture picture;
  uint32_t ms = 1000;

  Window(uint32_t w, uint32_t h) {
    EXPECT_TRUE(startRun(run, SaverSettings{}, RunOptions{}, ms, 0));
    startExplorer(ex, run);
    picture.width = w;
    picture.pixels.assign(static_cast<size_t>(w) * h, 0);
    picture.palette = run.palette;
    reshapeScreen(run, screen, w, h, ScreenBuffer{}, ScreenPixels{toPicture, &picture});
    explorerReshape(ex, run, screen);
  }
  ~Window() { stopRun(run); }
  void send(RunEvent e) { explorerEvent(ex, run, e, ms); }
  // A frame as the host shows it: drawn, converted, the overlay over it.
  std::vector<uint32_t> frame(std::vector<uint32_t>* under = nullptr) {
    ms += 20;
    drawScreen(run, screen, explorerFrame(ex, run, screen, ms, uint64_t{ms} * 1000));
    if (under != nullptr) *under = picture.pixels;
    Canvas canvas{picture.pixels.data(), picture.width, screen.engine.height, picture.width};
    drawExplorerOverlay(canvas, explorerOverlay(ex, run));
    return picture.pixels;
  }
};

bool inBox(const ScreenBox& b, int32_t x, int32_t y, int32_t grow = 0) {
  return x >= b.x - grow && y >= b.y - grow && x < b.x + static_cast<int32_t>(b.width) + grow &&
         y < b.y + static_cast<int32_t>(b.height) + grow;
}

TEST(ExplorerOverlay, MapPathMarkAndTextOverTheFrame) {
  constexpr uint32_t W = 480, H = 360;
  Window w(W, H);
  w.send(RunEvent{RunEventKind::Key, RunKey::C});
  w.send(RunEvent{RunEventKind::Key, RunKey::I});
  std::vector<uint32_t> under;
  const std::vector<uint32_t> shown = w.frame(&under);
  const ExplorerOverlay o = explorerOverlay(w.ex, w.run);
  ASSERT_NE(o.map, nullptr);
  ASSERT_EQ(o.lines.size(), 4u);
  const ScreenBox box = o.mapBox;
  const int32_t panelW = textWidth(o.lines[1]) + 2 * OverlayTextMargin;  // the longest line is c's or the centre's
  const int32_t panelH = static_cast<int32_t>(o.lines.size()) * lineHeight() + 2 * OverlayTextMargin;
  const long markX = std::lround(o.mark.x), markY = std::lround(o.mark.y);
  uint32_t textPixels = 0;
  for (int32_t y = 0; y < static_cast<int32_t>(H); ++y) {
    for (int32_t x = 0; x < static_cast<int32_t>(W); ++x) {
      const uint32_t got = shown[static_cast<size_t>(y) * W + x];
      if (inBox(box, x, y, 1)) {
        if (!inBox(box, x, y)) {
          ASSERT_EQ(got, OverlayPathColor) << x << "," << y;  // the map's edge
          continue;
        }
        const uint32_t mapColor = o.palette[o.map->indices[static_cast<size_t>(y - box.y) * o.map->pitch + (x - box.x)]];
        const bool nearMark = std::abs(x - markX) <= 6 && std::abs(y - markY) <= 6;  // the cross and its edge
        ASSERT_TRUE(got == mapColor || got == OverlayPathColor || nearMark) << x << "," << y;
      } else if (x < 2 * panelW && y < panelH) {
        textPixels += got == OverlayTextColor;
      } else {
        ASSERT_EQ(got, under[static_cast<size_t>(y) * W + x]) << x << "," << y;
      }
    }
  }
  EXPECT_GT(textPixels, 100u);
  // The path is drawn on its points, the mark on c.
  for (const ScreenPoint& p : o.path) {
    const long x = std::lround(p.x), y = std::lround(p.y);
    if (!inBox(box, x, y) || (std::abs(x - markX) <= 6 && std::abs(y - markY) <= 6)) continue;
    ASSERT_EQ(shown[y * W + x], OverlayPathColor) << x << "," << y;
  }
  ASSERT_TRUE(o.markShown);
  EXPECT_EQ(shown[markY * W + markX], OverlayMarkColor);
}

TEST(ExplorerOverlay, TheBoxOfARightDragAndNothingElse) {
  constexpr uint32_t W = 200, H = 150;
  Window w(W, H);
  w.send(RunEvent{RunEventKind::ButtonPress, RunKey::Other, 3, 150, 20});
  w.send(RunEvent{RunEventKind::Motion, RunKey::Other, 0, 40, 100});
  std::vector<uint32_t> under;
  const std::vector<uint32_t> shown = w.frame(&under);
  for (int32_t y = 0; y < static_cast<int32_t>(H); ++y) {
    for (int32_t x = 0; x < static_cast<int32_t>(W); ++x) {
      const uint32_t got = shown[static_cast<size_t>(y) * W + x];
      const bool inside = x >= 40 && x <= 150 && y >= 20 && y <= 100;
      const bool edge = inside && (x == 40 || x == 150 || y == 20 || y == 100);
      if (edge) {
        ASSERT_EQ(got, OverlayBoxColor) << x << "," << y;
      } else if (!inside) {
        ASSERT_EQ(got, under[static_cast<size_t>(y) * W + x]) << x << "," << y;
      }
    }
  }
  // Released, the view is the box's and the overlay is gone.
  w.send(RunEvent{RunEventKind::ButtonRelease, RunKey::Other, 3, 40, 100});
  const std::vector<uint32_t> after = w.frame(&under);
  EXPECT_EQ(after, under);
}

}  // namespace
