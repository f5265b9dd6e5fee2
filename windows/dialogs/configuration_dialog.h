#pragma once
// The modal configuration dialog (resource 101) over the live settings.
#include <windows.h>

// Shows the dialog owned by `parent` (0 for none) and returns when it has closed.
void runConfigurationDialog(HWND parent);
