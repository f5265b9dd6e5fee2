#include "windows/dialogs/configuration_dialog.h"

#include <commctrl.h>

#include "gradient/colors_editor.h"
#include "core/saver_settings.h"
#include "core/settings_table.h"
#include "windows/dialogs/colors_dialog.h"
#include "resources/resource_ids.h"

namespace {

constexpr int ModelCount = IDC_MODEL_LAST - IDC_MODEL_FIRST + 1;
static_assert(DesktopResolution == ResolutionCount, "the desktop row follows the table's rows");

// What the dialog works on, reached through DWLP_USER.
struct ConfigurationRecord {
  HINSTANCE instance;  // of the Colors editor's template
  SaverSettings* settings;
};

ConfigurationRecord* recordOf(HWND dialog) {
  return reinterpret_cast<ConfigurationRecord*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The list's rows are the table's rows, then the desktop: a row's index is its `res`.
void showResolutions(HWND dialog, const SaverSettings& settings) {
  for (const Resolution& r : ResolutionTable) {
    char text[32];
    wsprintfA(text, "%ux%u", r.width, r.height);
    SendDlgItemMessageA(dialog, IDC_RESOLUTION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  SendDlgItemMessageA(dialog, IDC_RESOLUTION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("desktop"));
  SendDlgItemMessageA(dialog, IDC_RESOLUTION, CB_SETCURSEL, settings.res, 0);
}

void openDialog(HWND dialog, ConfigurationRecord& record) {
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&record));
  const SaverSettings& settings = *record.settings;
  SetDlgItemInt(dialog, IDC_ITERATIONS, settings.it, FALSE);
  showResolutions(dialog, settings);

  // The amplitude spinners keep the control's own default range (100 down to 0).
  // The other spinners go from 0 to the top of their setting's range.
  SendDlgItemMessageA(dialog, IDC_ITERATIONS_SPIN, UDM_SETRANGE, 0, MAKELPARAM(numericSettings[ItRow].high, 0));
  SendDlgItemMessageA(dialog, IDC_SPEED_RE_SPIN, UDM_SETRANGE, 0, MAKELPARAM(numericSettings[SpeedReRow].high, 0));
  SendDlgItemMessageA(dialog, IDC_SPEED_IM_SPIN, UDM_SETRANGE, 0, MAKELPARAM(numericSettings[SpeedImRow].high, 0));

  SetDlgItemInt(dialog, IDC_SPEED_RE, settings.s_re, FALSE);
  SetDlgItemInt(dialog, IDC_SPEED_IM, settings.s_im, FALSE);
  SetDlgItemInt(dialog, IDC_AMPLITUDE_RE, settings.a_re, FALSE);
  SetDlgItemInt(dialog, IDC_AMPLITUDE_IM, settings.a_im, FALSE);

  SendDlgItemMessageA(dialog, IDC_ITERATIONS, EM_LIMITTEXT, 3, 0);
  SendDlgItemMessageA(dialog, IDC_SPEED_RE, EM_LIMITTEXT, 3, 0);
  SendDlgItemMessageA(dialog, IDC_SPEED_IM, EM_LIMITTEXT, 3, 0);
  SendDlgItemMessageA(dialog, IDC_AMPLITUDE_RE, EM_LIMITTEXT, 2, 0);
  SendDlgItemMessageA(dialog, IDC_AMPLITUDE_IM, EM_LIMITTEXT, 2, 0);

  SendDlgItemMessageA(dialog, IDC_MODEL_FIRST + settings.model, BM_SETCHECK, BST_CHECKED, 0);

  SendDlgItemMessageA(dialog, IDC_ZOOM, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  SendDlgItemMessageA(dialog, IDC_ZOOM, TBM_SETPOS, TRUE, settings.zoom);

  if (settings.trip) SendDlgItemMessageA(dialog, IDC_TRIPLE_BUFFER, BM_SETCHECK, BST_CHECKED, 0);
}

// Text that does not read as an unsigned number gives 0. Some GetDlgItemInt
// implementations wrap a leading minus sign around to a huge unsigned value;
// a signed text is never an unsigned number.
uint32_t readNumber(HWND dialog, int id) {
  char text[16] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  for (const char* c = text; *c != 0; ++c) {
    if (*c == '-') return 0;
  }
  return GetDlgItemInt(dialog, id, nullptr, FALSE);
}

bool isChecked(HWND dialog, int id) {
  return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The iteration limit goes from here, by the settings the mode is given, to
// startRun, the engine's parameters and every screen's state.
void acceptDialog(HWND dialog, SaverSettings& settings) {
  settings.it = readNumber(dialog, IDC_ITERATIONS);
  settings.s_re = readNumber(dialog, IDC_SPEED_RE);
  settings.s_im = readNumber(dialog, IDC_SPEED_IM);
  settings.a_re = readNumber(dialog, IDC_AMPLITUDE_RE);
  settings.a_im = readNumber(dialog, IDC_AMPLITUDE_IM);
  settings.zoom = static_cast<uint32_t>(SendDlgItemMessageA(dialog, IDC_ZOOM, TBM_GETPOS, 0, 0));

  const SettingInfo& limit = numericSettings[ItRow];
  if (settings.it > limit.high) {
    settings.it = limit.high;
  } else if (settings.it < limit.low) {
    settings.it = limit.low;
  }

  const LRESULT row = SendDlgItemMessageA(dialog, IDC_RESOLUTION, CB_GETCURSEL, 0, 0);
  // With no entry selected the resolution stays as it was.
  if (row >= 0 && row <= static_cast<LRESULT>(DesktopResolution)) settings.res = static_cast<uint32_t>(row);

  for (int m = 0; m < ModelCount; ++m) {
    if (isChecked(dialog, IDC_MODEL_FIRST + m)) {
      settings.model = static_cast<uint32_t>(m);
      break;
    }
  }
  settings.trip = isChecked(dialog, IDC_TRIPLE_BUFFER) ? 1 : 0;
  EndDialog(dialog, 0);
}

// The editor works on a copy of the gradient, owned by this dialog; only its
// OK hands the copy back. The color chooser changes the custom colors in place.
void editColors(HWND dialog, const ConfigurationRecord& record) {
  SaverSettings& settings = *record.settings;
  ColorsEditor editor = {};
  editor.gradient = settings.cols1;
  if (runColorsEditor(editor, ColorsEditorPlace{record.instance, dialog, settings.ccols}))
    settings.cols1 = editor.gradient;
}

void command(HWND dialog, WPARAM wParam) {
  if (HIWORD(wParam) != 0) return;
  ConfigurationRecord* record = recordOf(dialog);
  switch (LOWORD(wParam)) {
    case IDOK:
      if (record) {
        acceptDialog(dialog, *record->settings);
      } else {
        EndDialog(dialog, 0);
      }
      break;
    case IDCANCEL: EndDialog(dialog, 0); break;
    case IDC_COLORS:
      if (record) editColors(dialog, *record);
      break;
  }
}

INT_PTR CALLBACK configurationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      openDialog(dialog, *reinterpret_cast<ConfigurationRecord*>(lParam));
      break;
    case WM_CLOSE:
      EndDialog(dialog, 0);
      break;
    case WM_COMMAND:
      command(dialog, wParam);
      break;
  }
  return FALSE;
}

}  // namespace

void runConfigurationDialog(HINSTANCE instance, HWND parent, SaverSettings& settings) {
  ConfigurationRecord record{instance, &settings};
  DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_CONFIGURATION), parent, configurationDialogProc,
                  reinterpret_cast<LPARAM>(&record));
}
