#include "windows/saver_main.h"

#include <commctrl.h>

#include <cstdint>

#include "windows/dialogs/configuration_dialog.h"
#include "windows/full_screen.h"
#include "windows/launch_request.h"
#include "windows/password_hooks.h"
#include "windows/preview.h"
#include "windows/render_context.h"
#include "core/saver_settings.h"
#include "core/settings_store.h"

namespace {

// The window a command-line number names, or null when it names none. Window
// handles keep 32 significant bits on x64 too, widened with their sign (as
// LongToHandle does), so a 64-bit saver finds the window a 32-bit parent named.
HWND existingWindow(uint32_t number) {
  HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(number)));
  return IsWindow(window) ? window : nullptr;
}

void runPreview(uint32_t number) {
  HWND parent = existingWindow(number);
  if (parent) PreviewMode(parent);
}

void runConfiguration(uint32_t number) {
  InitCommonControls();
  runConfigurationDialog(existingWindow(number));
  // Whatever closed the dialog: a gradient or custom colors confirmed inside it stay.
  saveSettings(settings, platformSettingsStore());
}

}  // namespace

int saverMain(HINSTANCE instance, const char* tail) {
  renderContext.moduleInstance = instance;
  loadSettings(settings, platformSettingsStore());
  const LaunchRequest request = parseLaunchRequest(tail);
  switch (request.mode) {
    case LaunchMode::FullScreen:
      FullScreenMode();
      break;
    case LaunchMode::Preview:
      runPreview(request.window);
      break;
    case LaunchMode::ChangePassword:
      changePassword(existingWindow(request.window));
      break;
    case LaunchMode::Configure:
      runConfiguration(request.window);
      break;
  }
  return 0;
}
