// Where the window's controls go for a size: two columns (the fractal's
// settings beside the colors) when the window is wide enough, else one
// above the other. Logical pixels throughout.
#include <algorithm>

#include "gradient/gradient_presets.h"
#include "ui/settings_window.h"

namespace {

constexpr int32_t Margin = 12;
constexpr int32_t ColumnGap = 24;
constexpr int32_t EditorWidth = StripWidth;   // 510: the editor's own geometry
constexpr int32_t EditorHeight = StripArea.bottom;
constexpr int32_t Top = 44;                   // under the title
constexpr int32_t SectionLabel = 16;
constexpr int32_t SliderRowHeight = 24;
constexpr int32_t SliderLabelWidth = 96;
constexpr int32_t RowHeight = 22;
constexpr int32_t RowStep = 28;
constexpr int32_t RowLabelWidth = 84;
constexpr int32_t ButtonHeight = 26;
constexpr int32_t NarrowestLeft = 330;
// This comes to 888; below it the two columns do not fit and placementFor stacks them.
constexpr int32_t WideWidth = Margin + NarrowestLeft + ColumnGap + EditorWidth + Margin;
constexpr int32_t NarrowWidth = Margin + EditorWidth + Margin + 18;
constexpr int32_t ModelGap = 6;

int32_t buttonWidth(const char* label) { return textWidth(label) + 16; }

struct Placement {
  bool wide;
  int32_t leftX, leftW, rightX, rightY, columns;
};

// Splits the width into columns. At 900 the left one gets 900 - 24 - 24 - 510 = 342 and the editor
// starts at 378. At 600 there is one column 576 wide, with the editor centred in it at 45 and
// eight models in a row.
Placement placementFor(int32_t width) {
  Placement p{};
  p.wide = width >= WideWidth;
  p.leftX = Margin;
  if (p.wide) {
    p.leftW = width - 2 * Margin - ColumnGap - EditorWidth;
    p.rightX = Margin + p.leftW + ColumnGap;
    p.columns = 4;
  } else {
    // A window narrower than 552 is laid out as if it were that wide, so controls run past its
    // right edge instead of being squeezed.
    p.leftW = std::max(width, NarrowWidth) - 2 * Margin;
    p.rightX = Margin + (p.leftW - EditorWidth) / 2;
    p.columns = p.leftW >= 8 * 56 ? 8 : 4;
  }
  return p;
}

// There is one gap fewer than there are cells, so a gap is added before dividing: 330 in 4 columns
// gives 336 / 4 - 6 = 78.
int32_t modelCellWidth(int32_t gridWidth, int columns) { return (gridWidth + ModelGap) / columns - ModelGap; }
// A 4:3 picture inside a border of 2 pixels, with 14 below it for the label: a cell 78 wide is 55
// + 4 + 14 = 73 high.
int32_t modelCellHeight(int32_t cellWidth) { return (cellWidth - 4) * 3 / 4 + 4 + 14; }

}  // namespace

// Lays the widgets out for the window's size. The focus stays on the same
// control: the widgets come in the same order at every size.
void layoutWindow(SettingsWindow& w) {
  // Rounded down to whole logical pixels. The scale must be at least 1 here; uiResize and the two
  // size functions see to that.
  const int32_t width = static_cast<int32_t>(w.width / static_cast<uint32_t>(w.scale));
  const int32_t height = static_cast<int32_t>(w.height / static_cast<uint32_t>(w.scale));
  const Placement p = placementFor(width);
  w.wide = p.wide;
  w.modelColumns = p.columns;
  // Pointers from findWidget and references into widgets are invalid after this, while indexes
  // stay good because the same widgets are added again in the same order.
  w.widgets.clear();

  int32_t y = Top + SectionLabel;
  const int32_t cellW = modelCellWidth(p.leftW, p.columns);
  const int rows = 8 / p.columns;
  w.modelGrid = Rect{p.leftX, y, p.leftW, rows * modelCellHeight(cellW) + (rows - 1) * ModelGap};
  // The order of these additions is the Tab order, and w.focus, w.pressed and w.captured hold
  // positions in it.
  w.widgets.push_back({WidgetKind::Models, w.modelGrid, 0, WindowAction::None, "model"});
  y += w.modelGrid.h + 10 + SectionLabel;
  for (int i = 0; i < SliderCount; ++i) {
    // The widget's index is the settings row, not the position i, so it can be used directly in
    // w.numbers and numericSettings.
    w.widgets.push_back({WidgetKind::Slider, Rect{p.leftX, y, p.leftW, SliderRowHeight}, sliderRows[i],
                         WindowAction::None, nullptr});
    y += SliderRowHeight + 2;
  }
  const int32_t leftBottom = y;

  int32_t x = p.rightX;
  y = (p.wide ? Top : leftBottom + 10) + SectionLabel;
  w.widgets.push_back({WidgetKind::Editor, Rect{x, y, EditorWidth, EditorHeight}, 0, WindowAction::None, nullptr});
  y += EditorHeight + 10;
  int32_t cx = x + RowLabelWidth;
  w.widgets.push_back({WidgetKind::Interpolation, Rect{cx, y, 164, RowHeight}, 0, WindowAction::None, nullptr});
  cx += 164 + 14;
  for (const auto& [action, label] : {std::pair{WindowAction::RemoveColor, "Remove color"},
                                      std::pair{WindowAction::ResetGradient, "Reset"}}) {
    w.widgets.push_back({WidgetKind::Button, Rect{cx, y, buttonWidth(label), RowHeight}, 0, action, label});
    cx += buttonWidth(label) + 6;
  }
  y += RowStep;
  cx = x + RowLabelWidth;
  for (size_t i = 0; i < gradientPresetCount; ++i) {
    const char* name = gradientPresets[i].name;
    w.widgets.push_back({WidgetKind::Button, Rect{cx, y, buttonWidth(name), RowHeight}, static_cast<int>(i),
                         WindowAction::Preset, name});
    cx += buttonWidth(name) + 4;
  }
  y += RowStep;
  const int32_t load = buttonWidth("Load"), save = buttonWidth("Save as text");
  // The name field takes what the two buttons and their two gaps of 6 leave, so the row ends at
  // the editor's right edge.
  const int32_t fieldW = EditorWidth - RowLabelWidth - load - save - 12;
  w.widgets.push_back({WidgetKind::FileName, Rect{x + RowLabelWidth, y, fieldW, RowHeight}, 0, WindowAction::None,
                       nullptr});
  cx = x + RowLabelWidth + fieldW + 6;
  w.widgets.push_back({WidgetKind::Button, Rect{cx, y, load, RowHeight}, 0, WindowAction::LoadGradient, "Load"});
  w.widgets.push_back(
      {WidgetKind::Button, Rect{cx + load + 6, y, save, RowHeight}, 0, WindowAction::SaveGradient, "Save as text"});
  y += RowStep + 16;  // the message line

  // The bar sits at the window's bottom edge, or 8 pixels below the content when the window is too
  // short, even if that puts it outside.
  const int32_t barY = std::max(height - Margin - ButtonHeight, std::max(y, leftBottom) + 8);
  const int32_t right = std::max(width, p.wide ? WideWidth : NarrowWidth) - Margin;
  w.widgets.push_back({WidgetKind::Button, Rect{right - 84, barY, 84, ButtonHeight}, 0, WindowAction::Cancel, "Cancel"});
  w.widgets.push_back({WidgetKind::Button, Rect{right - 84 - 8 - 84, barY, 84, ButtonHeight}, 0, WindowAction::Save,
                       "Save"});
  w.focus = std::clamp(w.focus, 0, static_cast<int>(w.widgets.size()) - 1);
}

UiSize uiMinimumSize(int32_t scale) {
  // The one-column layout at its narrowest, laid out to find its height.
  SettingsWindow w;
  w.scale = std::max(scale, 1);
  w.width = static_cast<uint32_t>(NarrowWidth * w.scale);
  // With almost no height the button bar falls to its place right below the content, so the last
  // widget's bottom gives the height needed.
  w.height = 1;
  layoutWindow(w);
  const Rect& last = w.widgets.back().rect;
  return UiSize{w.width, static_cast<uint32_t>((last.y + last.h + Margin) * w.scale)};
}

UiSize uiPreferredSize(int32_t scale) {
  SettingsWindow w;
  w.scale = std::max(scale, 1);
  // The 40 beyond what two columns need all goes to the left one, which becomes 370 wide.
  w.width = static_cast<uint32_t>((WideWidth + 40) * w.scale);
  w.height = 1;
  layoutWindow(w);
  const Rect& last = w.widgets.back().rect;
  return UiSize{w.width, static_cast<uint32_t>((last.y + last.h + Margin) * w.scale)};
}

const Widget* findWidget(const SettingsWindow& w, WidgetKind kind, int index, WindowAction action) {
  for (const Widget& widget : w.widgets) {
    if (widget.kind != kind || widget.action != action) continue;
    // The index counts for sliders and presets; for other widgets the argument is ignored.
    if ((kind == WidgetKind::Slider || action == WindowAction::Preset) && widget.index != index) continue;
    return &widget;
  }
  return nullptr;
}

// Drawing and pointer code both use this, so cells are hit where they are painted. With 4 columns,
// model 5 is in column 1 of row 1, both counted from 0.
Rect modelCellRect(const SettingsWindow& w, int model) {
  const int32_t cellW = modelCellWidth(w.modelGrid.w, w.modelColumns);
  const int32_t cellH = modelCellHeight(cellW);
  const int column = model % w.modelColumns, row = model / w.modelColumns;
  return Rect{w.modelGrid.x + column * (cellW + ModelGap), w.modelGrid.y + row * (cellH + ModelGap), cellW, cellH};
}

Rect modelPictureRect(const SettingsWindow& w, int model) {
  const Rect cell = modelCellRect(w, model);
  return Rect{cell.x + 2, cell.y + 2, cell.w - 4, (cell.w - 4) * 3 / 4};
}
