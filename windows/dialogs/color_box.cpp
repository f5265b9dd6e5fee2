/*
 * Implements a small child control that stores nothing itself: each paint goes through the parent
 * dialog's DWLP_USER record to the editor and takes the color from there. The control's id decides
 * which of the two gradient ends it shows, and the same id names it in the command a click posts.
 * The class has to be registered before a control is created.
 */
#include "windows/dialogs/color_box.h"

#include "gradient/colors_editor.h"
#include "gradient/gradient.h"
#include "resources/resource_ids.h"
#include "windows/dialogs/colors_dialog.h"

namespace {

constexpr char ClassName[] = "ColorBox";

// Null while the dialog has no record stored; the swatch then paints nothing.
const ColorsEditor* editorOfParent(HWND swatch) {
  const auto* record = reinterpret_cast<const ColorsDialogRecord*>(GetWindowLongPtrA(GetParent(swatch), DWLP_USER));
  return record ? record->editor : nullptr;
}

void paintSwatch(HWND swatch) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(swatch, &ps);
  const ColorsEditor* editor = editorOfParent(swatch);
  if (editor != nullptr) {
    const uint32_t color = GetDlgCtrlID(swatch) == IDC_START_SWATCH ? editor->gradient.startColor
                                                                     : editor->gradient.endColor;
    // GDI wants red in the low byte: 0x00FF8000 becomes 0x000080FF.
    HBRUSH brush = CreateSolidBrush(swapRedBlue(color));
    RECT all = {0, 0, SwatchWidth, SwatchHeight};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  // Needed without an editor too, since BeginPaint was called.
  EndPaint(swatch, &ps);
}

// Posted, not sent: the dialog opens the chooser after the click is done.
void reportClick(HWND swatch) {
  const int id = GetDlgCtrlID(swatch);
  // The zero high word is a button click's notification code, so the dialog handles swatches and
  // buttons in one branch.
  PostMessageA(GetParent(swatch), WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(swatch));
}

LRESULT CALLBACK colorBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paintSwatch(window);
      break;
    case WM_LBUTTONDOWN:
      reportClick(window);
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void ensureColorBoxClass(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.style = 0;  // no double-clicks: a fast second click is another click
  wc.lpfnWndProc = colorBoxProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.lpszClassName = ClassName;
  // Fails harmlessly once registered: the class stays the first registration's.
  RegisterClassA(&wc);
}

HWND createColorBox(HWND dialog, HINSTANCE instance, int id, int x, int y) {
  return CreateWindowExA(WS_EX_CLIENTEDGE, ClassName, nullptr, WS_CHILD | WS_VISIBLE, x, y,
                         SwatchWidth, SwatchHeight, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         instance, nullptr);
}
