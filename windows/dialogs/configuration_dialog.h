#pragma once
// The modal configuration dialog (resource 101) over a settings record.
#include <windows.h>

#include "core/saver_settings.h"

// Shows the dialog of `instance`'s resources, owned by `parent` (0 for none),
// and returns when it has closed. OK writes the dialog's values into
// `settings`; the Colors editor's OK its gradient, the color chooser its
// custom colors, whatever closes the dialog.
void runConfigurationDialog(HINSTANCE instance, HWND parent, SaverSettings& settings);
