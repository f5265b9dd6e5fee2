#pragma once
// vorlith --configure: the Linux savers' settings window (ui/settings_window.h)
// in an X11 window of its own titled "Vorlith settings". Its canvas is shown
// through an image; pointer, keys and size go to the window, and Save writes
// the settings file that both Linux savers read.
#include <X11/Xlib.h>

#include "core/saver_settings.h"

// Opens the window on `settings` and runs it until Save (the settings file
// written), Cancel, Escape, the close button or an ending signal. The exit
// code: 0, or 1 when no window or image can be made or after an X error.
int runSettingsWindow(Display* display, const SaverSettings& settings);
