#include "windows/dialogs/colors_dialog.h"

#include <commdlg.h>

#include "gradient/gradient.h"
#include "core/saver_settings.h"

bool pickColor(HWND owner, uint32_t& color) {
  static_assert(sizeof(settings.ccols) == 16 * sizeof(COLORREF));
  CHOOSECOLORA chooser = {};
  chooser.lStructSize = sizeof(chooser);
  chooser.hwndOwner = owner;
  chooser.rgbResult = swapRedBlue(color);
  // Every chooser shares the settings' custom colors and updates them in place.
  chooser.lpCustColors = reinterpret_cast<COLORREF*>(settings.ccols);
  chooser.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
  if (!ChooseColorA(&chooser)) return false;
  color = swapRedBlue(chooser.rgbResult);
  return true;
}
