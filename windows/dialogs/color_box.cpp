#include "windows/dialogs/color_box.h"

#include "gradient/colors_editor.h"
#include "gradient/gradient.h"
#include "resources/resource_ids.h"

namespace {

uint16_t registeredAtom = 0;

const ColorsEditor* editorOfParent(HWND swatch) {
  return reinterpret_cast<const ColorsEditor*>(GetWindowLongPtrA(GetParent(swatch), DWLP_USER));
}

void paintSwatch(HWND swatch) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(swatch, &ps);
  const ColorsEditor* editor = editorOfParent(swatch);
  if (editor != nullptr) {
    const uint32_t color = GetDlgCtrlID(swatch) == IDC_START_SWATCH ? editor->gradient.startColor
                                                                     : editor->gradient.endColor;
    HBRUSH brush = CreateSolidBrush(swapRedBlue(color));
    RECT all = {0, 0, SwatchWidth, SwatchHeight};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  EndPaint(swatch, &ps);
}

// Posted, not sent: the dialog opens the chooser after the click is done.
void reportClick(HWND swatch) {
  const int id = GetDlgCtrlID(swatch);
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
  if (registeredAtom != 0) return;
  WNDCLASSA wc = {};
  wc.style = 0;  // no double-clicks: a fast second click is another click
  wc.lpfnWndProc = colorBoxProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.lpszClassName = "ColorBox";
  registeredAtom = RegisterClassA(&wc);
}

uint16_t colorBoxAtom() { return registeredAtom; }

HWND createColorBox(HWND dialog, HINSTANCE instance, int id, int x, int y) {
  return CreateWindowExA(WS_EX_CLIENTEDGE, MAKEINTATOM(registeredAtom), nullptr, WS_CHILD | WS_VISIBLE, x, y,
                         SwatchWidth, SwatchHeight, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         instance, nullptr);
}
