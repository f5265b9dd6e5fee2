#pragma once
// The Colors editor: a working copy of a gradient with its preview and marker
// strip drawn into two pixel buffers, and the user's actions on it.
// Platform-free; what must reach the screen goes through EditorPlatform.
#include <cstdint>

#include "gradient/gradient.h"

struct MarkerRect {
  int32_t left;
  int32_t top;
  int32_t right;  // exclusive
  int32_t bottom; // exclusive
};

// Window, device context and bitmap handles of the dialog, held as
// pointer-sized integers so that this header needs no platform header.
using PlatformHandle = uintptr_t;

struct ColorsEditor {
  Gradient gradient;            // the working copy
  PlatformHandle dialog;
  PlatformHandle endSwatch;     // control 102
  PlatformHandle startSwatch;   // control 101
  uint32_t* stripPixels;        // StripWidth x StripHeight, 0x00RRGGBB
  uint8_t dragging;             // 1 while the selected marker follows the pointer
  MarkerRect markerRects[MaxGradientStops];
  int32_t selected;             // -1 for none
  uint32_t* previewPixels;      // PreviewWidth x PreviewHeight, 0x00RRGGBB
  PlatformHandle previewDC;
  PlatformHandle stripDC;
  PlatformHandle previewBitmap;
  PlatformHandle stripBitmap;
};

enum class Swatch { Start, End };

// What the editor asks of the platform. `context` is handed back to every call.
struct EditorPlatform {
  void* context;
  // Opens the color chooser seeded with *color (0x00RRGGBB); on confirmation
  // stores the choice there and returns true.
  bool (*pickColor)(void* context, uint32_t* color);
  void (*enableRemove)(void* context, bool enabled);
  void (*selectInterpolation)(void* context, int item);
  // Invalidates the area and paints it before returning.
  void (*repaintNow)(void* context, const MarkerRect& area);
  // Only invalidates the area.
  void (*repaintLater)(void* context, const MarkerRect& area);
  void (*repaintSwatch)(void* context, Swatch swatch);
  // The button-face color as the platform gives it (0x00BBGGRR).
  uint32_t (*buttonFaceColor)(void* context);
};

// Geometry, in dialog client pixels.
constexpr int PreviewWidth = 500;
constexpr int PreviewHeight = 50;
constexpr int StripWidth = 510;
constexpr int StripHeight = 10;
constexpr int PreviewTableSize = 499;  // PreviewWidth colors are n = 499 intervals
constexpr MarkerRect StartSwatchArea = {5, 5, 35, 25};
constexpr MarkerRect EndSwatchArea = {475, 5, 505, 25};
constexpr MarkerRect PreviewArea = {5, 30, 505, 80};
constexpr MarkerRect PreviewFrame = {3, 28, 507, 82};
constexpr MarkerRect StripArea = {0, 85, 510, 95};
constexpr MarkerRect PreviewAndStripArea = {0, 30, 510, 95};

constexpr uint32_t MarkerOutline = 0x000000;
constexpr uint32_t SelectedMarkerOutline = 0xFFFFFF;

bool containsPoint(const MarkerRect& r, int x, int y);

// Drawing and layout.
float positionFromX(uint16_t x);
void placeMarker(ColorsEditor& e, int i);
void drawMarker(ColorsEditor& e, int i, uint32_t outline);
void clearStrip(ColorsEditor& e, const EditorPlatform& p);
void drawMarkers(ColorsEditor& e, const EditorPlatform& p);
void rebuildPreview(ColorsEditor& e);
void sortStops(ColorsEditor& e);
void refreshEditor(ColorsEditor& e, const EditorPlatform& p);
// The view when the dialog opens. A stored record that breaks the gradient's
// rules (too many stops, positions outside 0..1) is repaired first.
void initEditorView(ColorsEditor& e, const EditorPlatform& p);

// User actions.
void pressAt(ColorsEditor& e, const EditorPlatform& p, uint16_t x, uint16_t y);
void moveTo(ColorsEditor& e, const EditorPlatform& p, uint16_t x);
// A move reported with the button no longer held ends the drag instead: the
// release may have happened outside the dialog, where it was not seen.
void pointerMoved(ColorsEditor& e, const EditorPlatform& p, uint16_t x, bool buttonHeld);
void release(ColorsEditor& e);
void doubleClickAt(ColorsEditor& e, const EditorPlatform& p, uint16_t x, uint16_t y);
void removeSelected(ColorsEditor& e, const EditorPlatform& p);
void resetGradient(ColorsEditor& e, const EditorPlatform& p);
void changeInterpolation(ColorsEditor& e, const EditorPlatform& p, uint16_t k);
void pickStartColor(ColorsEditor& e, const EditorPlatform& p);
void pickEndColor(ColorsEditor& e, const EditorPlatform& p);
