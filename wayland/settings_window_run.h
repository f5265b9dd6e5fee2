#pragma once
// vorlith-wayland --configure: the settings window (ui/settings_window.h) in a
// decorated window titled "Vorlith settings", its canvas drawn into the
// window's wl_shm buffers at the surface's scale, pointer and keys handed to
// it. Save writes the settings file and closes it; Cancel and closing the
// window close it without writing.
#include "core/saver_settings.h"
#include "wayland/event_loop.h"

// Until the window closes (exit 0 either way) or the connection or a signal
// ends the run.
RunResult runSettingsWindow(Client& client, const SaverSettings& loaded);
