/*
 * Supplies the editor with a table of plain functions, so it can act on the dialog without
 * handling windows itself. Each request that needs the dialog gets the record back as its context
 * pointer and reads the window handles from the editor, where setUp put them and tearDown clears
 * them; requests therefore belong between those two.
 */
#include "windows/dialogs/editor_requests.h"

#include <windows.h>

#include "windows/dialogs/colors_dialog.h"
#include "resources/resource_ids.h"

namespace {

ColorsDialogRecord& recordOf(void* context) { return *static_cast<ColorsDialogRecord*>(context); }

ColorsEditor& editorOf(void* context) { return *recordOf(context).editor; }

HWND dialogOf(void* context) { return reinterpret_cast<HWND>(editorOf(context).dialog); }

RECT toRect(const MarkerRect& area) { return RECT{area.left, area.top, area.right, area.bottom}; }

bool pickFromDialog(void* context, uint32_t* color) {
  return pickColor(dialogOf(context), *color, recordOf(context).customColors);
}

void enableRemove(void* context, bool enabled) {
  EnableWindow(GetDlgItem(dialogOf(context), IDC_REMOVE_COLOR), enabled);
}

void selectInterpolation(void* context, int item) {
  SendDlgItemMessageA(dialogOf(context), IDC_INTERPOLATION, CB_SETCURSEL, item, 0);
}

void repaintNow(void* context, const MarkerRect& area) {
  const RECT r = toRect(area);
  // RDW_UPDATENOW has WM_PAINT handled before this call returns.
  RedrawWindow(dialogOf(context), &r, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void repaintLater(void* context, const MarkerRect& area) {
  const RECT r = toRect(area);
  // Only marks the area; painting waits for the message loop, so several requests can merge into
  // one paint.
  RedrawWindow(dialogOf(context), &r, nullptr, RDW_INVALIDATE);
}

void repaintSwatch(void* context, Swatch swatch) {
  const ColorsEditor& e = editorOf(context);
  HWND window = reinterpret_cast<HWND>(swatch == Swatch::Start ? e.startSwatch : e.endSwatch);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE);
}

uint32_t buttonFaceColor(void*) { return GetSysColor(COLOR_BTNFACE); }

}  // namespace

EditorPlatform dialogRequests(ColorsDialogRecord& record) {
  // The table keeps the record's address, so it must not outlive the record.
  return EditorPlatform{&record,     pickFromDialog, enableRemove,  selectInterpolation, repaintNow,
                        repaintLater, repaintSwatch, buttonFaceColor};
}
