/*
 * Runs a modal dialog around an editor owned by the caller. runColorsEditor passes a start record
 * to WM_INITDIALOG, where setUp stores its address in DWLP_USER and creates the bitmaps, memory
 * DCs and swatches; the message handlers then find the editor through that address. Mouse and
 * command messages are translated into editor calls, with dialogRequests supplying the way back to
 * the window. WM_DESTROY releases the drawing objects and clears the address, after which handlers
 * find no record.
 */
#include "windows/dialogs/colors_dialog.h"

#include <windowsx.h>

#include "windows/dialogs/color_box.h"
#include "windows/dialogs/editor_requests.h"
#include "resources/resource_ids.h"

namespace {

// Null before WM_INITDIALOG has stored the record and after tearDown. Callers check for it,
// because a dialog also receives messages outside that span.
ColorsDialogRecord* recordOf(HWND dialog) {
  return reinterpret_cast<ColorsDialogRecord*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

ColorsEditor* editorOf(HWND dialog) {
  const ColorsDialogRecord* record = recordOf(dialog);
  return record ? record->editor : nullptr;
}

// The dialog's record and the module its swatches belong to.
struct ColorsDialogStart {
  // DWLP_USER points at this member, not at the whole struct, so it must stay in place while the
  // dialog exists.
  ColorsDialogRecord record;
  HINSTANCE instance;
};

// A 32-bit bottom-up DIB: its pixels are 0x00RRGGBB, the editor's own order.
HBITMAP createPixelBuffer(int width, int height, uint32_t** pixels) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biXPelsPerMeter = 1000;
  info.bmiHeader.biYPelsPerMeter = 1000;
  void* bits = nullptr;
  // The pixel memory belongs to the bitmap and goes with it, which is why tearDown clears the
  // pixel pointers along with the bitmap handles.
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  *pixels = bitmap != nullptr ? static_cast<uint32_t*>(bits) : nullptr;
  return bitmap;
}

// The order matters: the record is stored before the swatches exist, because they paint through
// it, and the editor view is initialized last, because its requests address the dialog, the
// swatches and the filled combo box.
void setUp(HWND dialog, ColorsDialogStart& start) {
  ColorsEditor& e = *start.record.editor;
  e.dialog = reinterpret_cast<PlatformHandle>(dialog);
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&start.record));

  HDC previewDC = CreateCompatibleDC(nullptr);
  HBITMAP previewBitmap = createPixelBuffer(PreviewWidth, PreviewHeight, &e.previewPixels);
  // The bitmap selected before is not kept for restoring: tearDown deletes the DC before this
  // bitmap.
  if (previewDC != nullptr && previewBitmap != nullptr) SelectObject(previewDC, previewBitmap);
  e.previewDC = reinterpret_cast<PlatformHandle>(previewDC);
  e.previewBitmap = reinterpret_cast<PlatformHandle>(previewBitmap);

  HDC stripDC = CreateCompatibleDC(nullptr);
  HBITMAP stripBitmap = createPixelBuffer(StripWidth, StripHeight, &e.stripPixels);
  if (stripDC != nullptr && stripBitmap != nullptr) SelectObject(stripDC, stripBitmap);
  e.stripDC = reinterpret_cast<PlatformHandle>(stripDC);
  e.stripBitmap = reinterpret_cast<PlatformHandle>(stripBitmap);

  HINSTANCE instance = start.instance;
  e.startSwatch = reinterpret_cast<PlatformHandle>(
      createColorBox(dialog, instance, IDC_START_SWATCH, StartSwatchArea.left, StartSwatchArea.top));
  e.endSwatch = reinterpret_cast<PlatformHandle>(
      createColorBox(dialog, instance, IDC_END_SWATCH, EndSwatchArea.left, EndSwatchArea.top));

  // The position in the list is the value handed to changeInterpolation: 0 for linear, 1 for
  // sinusoidal.
  SendDlgItemMessageA(dialog, IDC_INTERPOLATION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("linear"));
  SendDlgItemMessageA(dialog, IDC_INTERPOLATION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("sinusoidal"));

  initEditorView(e, dialogRequests(start.record));
}

void paint(HWND dialog) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dialog, &ps);
  const ColorsEditor* e = editorOf(dialog);
  if (e != nullptr) {
    HDC previewDC = reinterpret_cast<HDC>(e->previewDC);
    HDC stripDC = reinterpret_cast<HDC>(e->stripDC);
    // Without its bitmap a memory DC holds one monochrome pixel: draw nothing.
    if (previewDC != nullptr && e->previewPixels != nullptr) {
      BitBlt(dc, PreviewArea.left, PreviewArea.top, PreviewWidth, PreviewHeight, previewDC, 0, 0, SRCCOPY);
    }
    // Drawn even when the preview has no bitmap, so the edge stays visible around an empty area.
    RECT frame = {PreviewFrame.left, PreviewFrame.top, PreviewFrame.right, PreviewFrame.bottom};
    DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
    if (stripDC != nullptr && e->stripPixels != nullptr) {
      BitBlt(dc, StripArea.left, StripArea.top, StripWidth, StripHeight, stripDC, 0, 0, SRCCOPY);
    }
  }
  EndPaint(dialog, &ps);
}

// DCs first, so that no bitmap is still selected when it is deleted.
void tearDown(HWND dialog) {
  ColorsEditor* e = editorOf(dialog);
  if (e == nullptr) return;
  if (e->previewDC != 0) DeleteDC(reinterpret_cast<HDC>(e->previewDC));
  e->previewDC = 0;
  if (e->previewBitmap != 0) DeleteObject(reinterpret_cast<HBITMAP>(e->previewBitmap));
  e->previewBitmap = 0;
  e->previewPixels = nullptr;
  if (e->stripDC != 0) DeleteDC(reinterpret_cast<HDC>(e->stripDC));
  e->stripDC = 0;
  if (e->stripBitmap != 0) DeleteObject(reinterpret_cast<HBITMAP>(e->stripBitmap));
  e->stripBitmap = 0;
  e->stripPixels = nullptr;
  // The swatches are child windows, which the system destroys with the dialog; only the handles
  // are forgotten here.
  e->startSwatch = 0;
  e->endSwatch = 0;
  e->dialog = 0;
  // Children are destroyed after their parent's WM_DESTROY, so a swatch still asking for its
  // editor now gets null.
  SetWindowLongPtrA(dialog, DWLP_USER, 0);
}

void command(HWND dialog, WPARAM wParam, LPARAM lParam) {
  ColorsDialogRecord* record = recordOf(dialog);
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // OK and Cancel come before the record check, so the dialog can be closed without a record.
  if (code == 0 && id == IDOK) {
    EndDialog(dialog, 1);
    return;
  }
  if (code == 0 && id == IDCANCEL) {
    EndDialog(dialog, 0);
    return;
  }
  if (record == nullptr) return;
  ColorsEditor* e = record->editor;
  const EditorPlatform requests = dialogRequests(*record);
  if (code == 0) {
    switch (id) {
      case IDC_START_SWATCH: pickStartColor(*e, requests); break;
      case IDC_END_SWATCH: pickEndColor(*e, requests); break;
      case IDC_REMOVE_COLOR: removeSelected(*e, requests); break;
      case IDC_RESET: resetGradient(*e, requests); break;
    }
  } else if (code == CBN_SELCHANGE && id == IDC_INTERPOLATION) {
    // For a control's notification lParam is the control's window, here the combo box.
    const LRESULT item = SendMessageA(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0);
    changeInterpolation(*e, requests, static_cast<uint16_t>(item));
  }
}

// Mouse coordinates are the two unsigned 16-bit halves of lParam.
uint16_t mouseX(LPARAM lParam) { return LOWORD(lParam); }
// A coordinate of -1 would arrive as 65535, not as a negative number.
uint16_t mouseY(LPARAM lParam) { return HIWORD(lParam); }

// The button state goes along with each move, so the editor can tell a drag from plain movement;
// the vertical position is not passed on.
void mouseMoved(HWND dialog, WPARAM wParam, LPARAM lParam) {
  if (ColorsDialogRecord* r = recordOf(dialog))
    pointerMoved(*r->editor, dialogRequests(*r), mouseX(lParam), (wParam & MK_LBUTTON) != 0);
}

void buttonPressed(HWND dialog, LPARAM lParam) {
  if (ColorsDialogRecord* r = recordOf(dialog)) pressAt(*r->editor, dialogRequests(*r), mouseX(lParam), mouseY(lParam));
}

void buttonReleased(HWND dialog) {
  if (ColorsEditor* e = editorOf(dialog)) release(*e);
}

void doubleClicked(HWND dialog, LPARAM lParam) {
  if (ColorsDialogRecord* r = recordOf(dialog))
    doubleClickAt(*r->editor, dialogRequests(*r), mouseX(lParam), mouseY(lParam));
}

INT_PTR CALLBACK colorsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      setUp(dialog, *reinterpret_cast<ColorsDialogStart*>(lParam));
      // FALSE tells the dialog manager not to set the default keyboard focus.
      return FALSE;
    case WM_PAINT:
      paint(dialog);
      return FALSE;
    case WM_COMMAND:
      command(dialog, wParam, lParam);
      return TRUE;
    case WM_MOUSEMOVE:
      mouseMoved(dialog, wParam, lParam);
      return FALSE;
    case WM_LBUTTONDOWN:
      buttonPressed(dialog, lParam);
      return FALSE;
    case WM_LBUTTONUP:
      buttonReleased(dialog);
      return FALSE;
    case WM_LBUTTONDBLCLK:
      doubleClicked(dialog, lParam);
      return FALSE;
    case WM_CLOSE:
      EndDialog(dialog, 0);
      return FALSE;
    case WM_DESTROY:
      tearDown(dialog);
      return FALSE;
  }
  return FALSE;
}

}  // namespace

bool runColorsEditor(ColorsEditor& editor, const ColorsEditorPlace& place) {
  // Must precede the dialog: setUp creates the swatches while DialogBoxParamA is still running.
  ensureColorBoxClass(place.instance);
  // A local is enough, because the modal call returns only after the dialog has ended.
  ColorsDialogStart start{ColorsDialogRecord{&editor, place.customColors}, place.instance};
  const INT_PTR result = DialogBoxParamA(place.instance, MAKEINTRESOURCEA(IDD_COLORS), place.owner,
                                         colorsDialogProc, reinterpret_cast<LPARAM>(&start));
  // OK ends with 1, Cancel and closing with 0. A dialog that cannot be created gives -1, which
  // counts as true as well.
  return result != 0;
}
