#include "windows/saver_main.h"

#include <commctrl.h>

#include <cstdint>

#include "core/saver_settings.h"
#include "core/settings_store.h"
#include "windows/dialogs/configuration_dialog.h"
#include "windows/full_screen.h"
#include "windows/launch_request.h"
#include "windows/password_hooks.h"
#include "windows/preview.h"

namespace {

// The window a command-line number names, or null when it names none. Window
// handles keep 32 significant bits on x64 too, widened with their sign (as
// LongToHandle does), so a 64-bit saver finds the window a 32-bit parent named.
HWND existingWindow(uint32_t number) {
  HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(number)));
  return IsWindow(window) ? window : nullptr;
}

void runFullScreen(HINSTANCE instance, const SaverSettings& settings) {
  FullScreenSession session;
  session.instance = instance;
  session.settings = &settings;
  FullScreenMode(session);
}

void runPreview(HINSTANCE instance, const SaverSettings& settings, uint32_t number) {
  HWND parent = existingWindow(number);
  if (!parent) return;
  PreviewSession session;
  session.instance = instance;
  session.settings = &settings;
  PreviewMode(session, parent);
}

void runConfiguration(HINSTANCE instance, SaverSettings& settings, uint32_t number) {
  InitCommonControls();
  runConfigurationDialog(instance, existingWindow(number), settings);
  // Whatever closed the dialog: a gradient or custom colors confirmed inside it stay.
  savePlatformSettings(settings);
}

}  // namespace

int saverMain(HINSTANCE instance, const char* tail) {
  // The one settings record of the process, passed to the mode that runs.
  SaverSettings settings;
  loadPlatformSettings(settings);
  const LaunchRequest request = parseLaunchRequest(tail);
  switch (request.mode) {
    case LaunchMode::FullScreen:
      runFullScreen(instance, settings);
      break;
    case LaunchMode::Preview:
      runPreview(instance, settings, request.window);
      break;
    case LaunchMode::ChangePassword:
      changePassword(existingWindow(request.window));
      break;
    case LaunchMode::Configure:
      runConfiguration(instance, settings, request.window);
      break;
  }
  return 0;
}
