/*
 * Shows the system's color chooser and converts the color on the way in and out, since the chooser
 * keeps red in the low byte.
 */
#include "windows/dialogs/colors_dialog.h"

#include <commdlg.h>

#include "core/saver_settings.h"
#include "gradient/gradient.h"

static_assert(sizeof(SaverSettings::ccols) == 16 * sizeof(COLORREF));

bool pickColor(HWND owner, uint32_t& color, uint32_t customColors[16]) {
  CHOOSECOLORA chooser = {};
  chooser.lStructSize = sizeof(chooser);
  chooser.hwndOwner = owner;
  chooser.rgbResult = swapRedBlue(color);
  // Every chooser shares the settings' custom colors and updates them in place.
  chooser.lpCustColors = reinterpret_cast<COLORREF*>(customColors);
  // CC_RGBINIT makes the chooser start from rgbResult.
  chooser.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
  // Cancel and failure both leave the caller's color unchanged.
  if (!ChooseColorA(&chooser)) return false;
  color = swapRedBlue(chooser.rgbResult);
  return true;
}
