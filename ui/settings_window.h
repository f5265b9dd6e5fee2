#pragma once
// The Linux savers' settings window: every setting of the Windows
// configuration dialog (model, iteration limit, zoom, the path's speeds and
// amplitudes) as sliders with steppers, the Colors editor's model with its
// actions, the built-in gradients, loading and saving a gradient file, a
// color chooser of its own, and Save and Cancel. Drawn into a Canvas and
// driven by plain events, so the X11, Wayland and browser hosts only make a
// window, copy the canvas to it and hand over pointer, keys and size.
//
// A host:
//   SettingsWindow w;                      // stays where it is while open
//   uiOpen(w, loadedSettings, host, width, height, scale);
//   on every event: uiPointerDown/Up/Motion, uiKey, uiResize;
//   then if (uiDraw(w, canvas)) copy the canvas to the window;
//   uiWantsClose(w): close the window (uiSaved(w) tells whether it saved).
// Pointer coordinates and sizes are canvas pixels; the window lays itself
// out in logical pixels, each `scale` x `scale` canvas pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/saver_settings.h"
#include "core/settings_table.h"
#include "gradient/colors_editor.h"
#include "ui/canvas.h"
#include "ui/color_chooser.h"
#include "ui/controls.h"
#include "ui/model_pictures.h"
#include "ui/ui_input.h"

// The host's files, for loading and saving a gradient: the window decides
// what to read and write and what it means; the host only reads and writes.
struct UiFiles {
  void* context;
  // The whole file when it holds at most `limit` bytes; false with the cause,
  // one line, in `why`.
  bool (*read)(void* context, const char* path, size_t limit, std::vector<uint8_t>& bytes, std::string& why);
  // Replaces the file with `bytes` (whole or not at all); false with the cause in `why`.
  bool (*write)(void* context, const char* path, const uint8_t* bytes, size_t size, std::string& why);
};

struct SettingsWindowHost {
  void* context;
  UiFiles files;  // null functions: loading and saving gradients say they cannot
  // Stores the settings (the settings file, written atomically); false with
  // one line in `why`, which the window shows, staying open.
  bool (*saveSettings)(void* context, const SaverSettings& settings, std::string& why);
};

enum class WidgetKind { Models, Slider, Editor, Interpolation, Button, FileName };
enum class WindowAction { None, RemoveColor, ResetGradient, Preset, LoadGradient, SaveGradient, Save, Cancel };

struct Widget {
  WidgetKind kind;
  Rect rect;  // logical pixels
  int index;  // Slider: its row of numericSettings; Preset: the preset
  WindowAction action;
  const char* label;
};

// The numbers the window edits, in the order it shows them.
constexpr int SliderCount = 6;
constexpr SettingRow sliderRows[SliderCount] = {ItRow, ZoomRow, SpeedReRow, SpeedImRow, AmpReRow, AmpImRow};

// An editor action that opens the color chooser, kept so it can be run again
// from the state before it with the answers given so far: the editor model
// asks for a color and wants the answer at once, as the Windows chooser
// gives it, while here the answer comes with a later event.
struct ColorAnswer {
  bool confirmed;
  uint32_t color;
};
enum class EditorCall { Press, DoubleClick, StartColor, EndColor };
struct PendingEditorCall {
  bool active = false;
  EditorCall call = EditorCall::Press;
  uint16_t x = 0, y = 0;
  std::vector<ColorAnswer> answers;
};

struct SettingsWindow {
  SaverSettings settings;  // what Save hands over; cols1 comes from the editor then
  SettingsWindowHost host{};
  NumberControl numbers[NumericSettingCount]{};  // for the rows in sliderRows

  ColorsEditor editor{};
  std::vector<uint32_t> previewPixels, stripPixels;
  EditorPlatform editorPlatform{};
  bool removeEnabled = false;
  int interpolationItem = 0;
  PendingEditorCall pending;
  size_t answersUsed = 0;   // while a call runs: answers handed to the model
  bool asked = false;       // while a call runs: the model asked for one more
  uint32_t askedSeed = 0;
  ColorChooser chooser;

  // Layout, from the last size.
  uint32_t width = 0, height = 0;
  int32_t scale = 1;
  bool wide = false;
  std::vector<Widget> widgets;
  int modelColumns = 4;
  Rect modelGrid{};
  int focus = 0;            // index into widgets

  // The pointer.
  int captured = -1;        // the widget a held button drags
  int pressed = -1;         // the button widget under a press
  int32_t pressedStep = 0;  // on a slider: the - or + button held
  bool editorPress = false; // the editor saw the last press
  uint32_t lastPressMs = 0;
  int32_t lastPressX = 0, lastPressY = 0;
  bool lastPressInEditor = false;
  bool lastWasDoubleClick = false;

  TextField fileName;
  std::string message;      // what the last load, save or preset did
  bool messageIsError = false;

  ModelPictures pictures;
  bool dirty = true;
  bool wantsClose = false;
  bool saved = false;

  SettingsWindow() = default;
  SettingsWindow(const SettingsWindow&) = delete;  // the editor platform points here
  SettingsWindow& operator=(const SettingsWindow&) = delete;
};

struct UiSize {
  uint32_t width, height;
};

// The smallest canvas the window fits, and the size it looks best at.
UiSize uiMinimumSize(int32_t scale);
UiSize uiPreferredSize(int32_t scale);

void uiOpen(SettingsWindow& w, const SaverSettings& settings, const SettingsWindowHost& host, uint32_t width,
            uint32_t height, int32_t scale);
void uiResize(SettingsWindow& w, uint32_t width, uint32_t height, int32_t scale);
// timeMs: the event's time on any millisecond clock, for double-clicks.
void uiPointerDown(SettingsWindow& w, int32_t x, int32_t y, UiButton button, uint32_t timeMs);
void uiPointerUp(SettingsWindow& w, int32_t x, int32_t y, UiButton button);
// heldButtons: uiButtonBit of each button held.
void uiPointerMotion(SettingsWindow& w, int32_t x, int32_t y, uint32_t heldButtons);
// text: what the key types (UTF-8; only printable ASCII is used), may be empty.
void uiKey(SettingsWindow& w, UiKey key, uint32_t modifiers, std::string_view text);
// Draws the whole window when anything changed since the last draw (or the
// canvas has another size); false, with the canvas untouched, otherwise.
bool uiDraw(SettingsWindow& w, Canvas& canvas);
// The next uiDraw draws: for a host that draws into another buffer.
void uiInvalidate(SettingsWindow& w);
bool uiWantsClose(const SettingsWindow& w);
// Save handed the settings to the host, which stored them.
bool uiSaved(const SettingsWindow& w);
// What Save would hand over now.
SaverSettings uiEditedSettings(const SettingsWindow& w);

// Where things are, in logical pixels, for hosts' tests and the window itself.
const Widget* findWidget(const SettingsWindow& w, WidgetKind kind, int index = 0,
                         WindowAction action = WindowAction::None);
Rect modelCellRect(const SettingsWindow& w, int model);
Rect modelPictureRect(const SettingsWindow& w, int model);
