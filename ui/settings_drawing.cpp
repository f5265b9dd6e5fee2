// How the settings window looks: drawn whole into the canvas.
#include <algorithm>
#include <cstdio>

#include "engine/model_info.h"
#include "ui/painter.h"
#include "ui/settings_window_parts.h"

namespace {

const char* sliderLabel(int row) {
  switch (row) {
    case ItRow: return "Iterations";
    case ZoomRow: return "Zoom";
    case SpeedReRow: return "RE speed";
    case SpeedImRow: return "IM speed";
    case AmpReRow: return "RE amplitude";
    case AmpImRow: return "IM amplitude";
    default: return "";
  }
}

// The model's number and recurrence, shorter where the cell is narrow.
std::string modelLabel(int m, int32_t room) {
  const ModelInfo info = modelInfo(static_cast<uint32_t>(m));
  const bool spiral = info.familyId == 9;
  char text[32];
  std::snprintf(text, sizeof text, spiral ? "%d spiral z^%u" : "%d  z^%u + c", m, info.power);
  if (textWidth(text) <= room) return text;
  // The spiral format has no place for the power, and snprintf ignores the extra argument. This
  // short form is not measured again, so it can still be wider than a very narrow cell.
  std::snprintf(text, sizeof text, spiral ? "%d spiral" : "%d z^%u+c", m, info.power);
  return text;
}

// Each logical pixel of the source as a scale x scale block.
void paintPixels(Painter& p, int32_t x, int32_t y, const uint32_t* pixels, int32_t w, int32_t h) {
  // paintFill scales each one-pixel rectangle, so the buffer stays at logical size: w x h entries,
  // row by row.
  for (int32_t row = 0; row < h; ++row) {
    for (int32_t col = 0; col < w; ++col) paintFill(p, Rect{x + col, y + row, 1, 1}, pixels[row * w + col]);
  }
}

// r is relative to the editor, whose corner is (ox, oy), with right and bottom exclusive. Dark top
// and left edges with light bottom and right ones make the area look recessed; the light ones are
// painted last and take the shared corners.
void paintSunkenEdge(Painter& p, const MarkerRect& r, int32_t ox, int32_t oy) {
  const Rect outer{ox + r.left, oy + r.top, r.right - r.left, r.bottom - r.top};
  paintFill(p, Rect{outer.x, outer.y, outer.w, 1}, 0x121416);
  paintFill(p, Rect{outer.x, outer.y, 1, outer.h}, 0x121416);
  paintFill(p, Rect{outer.x, outer.y + outer.h - 1, outer.w, 1}, 0x5A636C);
  paintFill(p, Rect{outer.x + outer.w - 1, outer.y, 1, outer.h}, 0x5A636C);
}

void paintModels(Painter& p, SettingsWindow& w, bool focused) {
  const Rect first = modelPictureRect(w, 0);
  // The pictures are made at canvas resolution, not enlarged from logical pixels: a 74 x 55
  // rectangle at scale 2 asks for 148 x 110.
  const uint32_t pw = static_cast<uint32_t>(first.w * w.scale), ph = static_cast<uint32_t>(first.h * w.scale);
  // The pictures show the colors being edited.
  updateModelPictures(w.pictures, uiEditedSettings(w), pw, ph);
  for (int m = 0; m < 8; ++m) {
    const Rect cell = modelCellRect(w, m);
    const Rect picture = modelPictureRect(w, m);
    const bool chosen = w.numbers[ModelRow].value == static_cast<uint32_t>(m);
    paintFill(p, cell, chosen ? 0x33475E : theme::Panel);
    // Only the rectangle's corner needs scaling here, as the picture already has one entry per
    // canvas pixel; paintFill would scale it a second time.
    const Rect at = toPixels(p, picture);
    const std::vector<uint32_t>& pixels = w.pictures.pixels[m];
    for (uint32_t y = 0; y < ph; ++y) {
      for (uint32_t x = 0; x < pw; ++x) putPixel(p.canvas, at.x + x, at.y + y, pixels[y * pw + x]);
    }
    paintText(p, cell.x + 4, picture.y + picture.h + 2, modelLabel(m, cell.w - 6), chosen ? theme::Text : theme::MutedText);
    // Two pixels thick, which just fills the margin modelPictureRect leaves around the picture.
    if (chosen) paintFrame(p, cell, focused ? theme::Text : theme::Accent, 2);
  }
}

void paintEditor(Painter& p, SettingsWindow& w, const Widget& widget, bool focused) {
  const int32_t ox = widget.rect.x, oy = widget.rect.y;
  const Gradient& g = w.editor.gradient;
  paintFill(p, Rect{ox, oy, widget.rect.w, widget.rect.h}, theme::Panel);
  for (const auto& [area, color] : {std::pair{StartSwatchArea, g.startColor}, std::pair{EndSwatchArea, g.endColor}}) {
    const Rect r{ox + area.left, oy + area.top, area.right - area.left, area.bottom - area.top};
    // The mask keeps the low 24 bits, so whatever the top byte holds does not reach the canvas.
    paintFill(p, r, color & 0xFFFFFF);
    paintFrame(p, r, theme::Border);
  }
  // The space between the two swatches, shared by three texts: one starts 4 pixels in, one is
  // centred, and the last has its left edge moved so that it ends 4 pixels before the end swatch.
  const Rect hint{ox + StartSwatchArea.right, oy + StartSwatchArea.top, EndSwatchArea.left - StartSwatchArea.right,
                  StartSwatchArea.bottom - StartSwatchArea.top};
  paintTextLeft(p, Rect{hint.x + 4, hint.y, hint.w, hint.h}, "< start", theme::MutedText);
  paintTextCentred(p, hint, "click: add  drag: move  double-click: recolor", theme::MutedText);
  paintTextLeft(p, Rect{hint.x + hint.w - 4 - textWidth("end >"), hint.y, hint.w, hint.h}, "end >", theme::MutedText);
  paintSunkenEdge(p, PreviewFrame, ox, oy);
  paintPixels(p, ox + PreviewArea.left, oy + PreviewArea.top, w.previewPixels.data(), PreviewWidth, PreviewHeight);
  paintPixels(p, ox + StripArea.left, oy + StripArea.top, w.stripPixels.data(), StripWidth, StripHeight);
  if (focused) paintFrame(p, grown(widget.rect, 2), theme::Accent);
}

void paintInterpolation(Painter& p, const SettingsWindow& w, const Widget& widget, bool focused) {
  const Rect& r = widget.rect;
  const char* items[] = {"linear", "sinusoidal"};
  for (int i = 0; i < 2; ++i) {
    ButtonLook look;
    // The chosen item borrows the look of a primary button. The focus frame goes on that same
    // item, since both halves are one widget with one focus.
    look.primary = w.interpolationItem == i;
    look.focused = focused && w.interpolationItem == i;
    paintButton(p, Rect{r.x + i * (r.w / 2), r.y, r.w / 2, r.h}, items[i], look);
  }
}

void paintSectionLabel(Painter& p, int32_t x, int32_t y, const char* text) {
  paintText(p, x, y, text, theme::Text);
}

}  // namespace

bool uiDraw(SettingsWindow& w, Canvas& canvas) {
  // A canvas of another size lays the window out again first; uiResize also sets dirty, so the new
  // size is drawn in this same call.
  if (canvas.width != w.width || canvas.height != w.height) uiResize(w, canvas.width, canvas.height, w.scale);
  // Nothing changed since the last drawing, so the canvas is left as it is and the caller learns
  // that from false.
  if (!w.dirty) return false;
  w.dirty = false;
  Painter p{canvas, w.scale};
  fillRect(canvas, Rect{0, 0, static_cast<int32_t>(canvas.width), static_cast<int32_t>(canvas.height)},
           theme::Background);
  paintText(p, 12, 10, "Vorlith settings", theme::Text, 2);

  for (size_t i = 0; i < w.widgets.size(); ++i) {
    const Widget& widget = w.widgets[i];
    // An open color chooser takes the keys, so no control behind it shows the focus.
    const bool focused = static_cast<int>(i) == w.focus && !w.chooser.open;
    switch (widget.kind) {
      case WidgetKind::Models:
        paintSectionLabel(p, widget.rect.x, widget.rect.y - 16, "Model");
        paintModels(p, w, focused);
        break;
      case WidgetKind::Slider:
        if (widget.index == sliderRows[0]) {
          paintSectionLabel(p, widget.rect.x, widget.rect.y - 16, "Iterations, zoom and the path of c");
        }
        paintSlider(p, sliderParts(widget.rect, 96), sliderLabel(widget.index), w.numbers[widget.index], focused,
                    static_cast<int>(i) == w.captured ? 0 : (w.pressed < 0 && w.captured < 0 ? w.pressedStep : 0));
        break;
      case WidgetKind::Editor:
        paintSectionLabel(p, widget.rect.x, widget.rect.y - 16, "Colors");
        paintEditor(p, w, widget, focused);
        break;
      case WidgetKind::Interpolation:
        paintTextLeft(p, Rect{widget.rect.x - 84, widget.rect.y, 84, widget.rect.h}, "Interpolation", theme::MutedText);
        paintInterpolation(p, w, widget, focused);
        break;
      case WidgetKind::Button: {
        // The caption belongs to the whole row of presets and is painted once, with the first of
        // them, in the 84 pixels layoutWindow keeps free on the left.
        if (widget.action == WindowAction::Preset && widget.index == 0) {
          paintTextLeft(p, Rect{widget.rect.x - 84, widget.rect.y, 84, widget.rect.h}, "Presets", theme::MutedText);
        }
        ButtonLook look;
        look.focused = focused;
        look.pressed = static_cast<int>(i) == w.pressed;
        look.enabled = widget.action != WindowAction::RemoveColor || w.removeEnabled;
        look.primary = widget.action == WindowAction::Save;
        paintButton(p, widget.rect, widget.label, look);
        break;
      }
      case WidgetKind::FileName:
        paintTextLeft(p, Rect{widget.rect.x - 84, widget.rect.y, 84, widget.rect.h}, "File", theme::MutedText);
        paintTextField(p, widget.rect, w.fileName, focused);
        if (!w.message.empty()) {
          paintText(p, widget.rect.x - 84, widget.rect.y + widget.rect.h + 8, w.message,
                    w.messageIsError ? theme::Error : theme::Good);
        }
        break;
    }
  }
  const Widget* save = findWidget(w, WidgetKind::Button, 0, WindowAction::Save);
  const char* keys = "Tab: next control   arrows: change it   Enter: save   Esc: cancel";
  // The key help is painted only where it ends at least 12 pixels before Save. In a window 552
  // wide Save starts at 364, so the text may take up to 340.
  if (save != nullptr && textWidth(keys) <= save->rect.x - 24) {
    paintTextLeft(p, Rect{12, save->rect.y, save->rect.x - 24, save->rect.h}, keys, theme::MutedText);
  }
  // Last, so that the chooser lies over the controls.
  if (w.chooser.open) paintChooser(p, w.chooser);
  return true;
}
