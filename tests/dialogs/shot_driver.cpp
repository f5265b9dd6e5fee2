// Puts the saver's dialogs on the screen for a screenshot, one step per call:
//   dialogs_shot_driver configuration PATH-OF-vorlith.scr
//       starts "vorlith.scr /c" and waits for the configuration dialog;
//   dialogs_shot_driver colors
//       opens the Colors editor there and adds three stops;
//   dialogs_shot_driver close
//       cancels both dialogs.
#include <windows.h>
#include <colordlg.h>

#include <cstdio>
#include <string>

#include "resources/resource_ids.h"
#include "tests/dialogs/saver_process.h"

namespace {

constexpr char ConfigurationTitle[] = "Vorlith configuration";

// /opt/a.scr becomes Z:\opt\a.scr, Z: being Wine's drive for the Unix root. A relative path only
// gets its slashes turned.
std::string windowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

int shown(HWND window) {
  if (window == nullptr) {
    std::fprintf(stderr, "dialogs_shot_driver: the window did not appear\n");
    return 1;
  }
  // Give the other process time to handle what was posted and to paint.
  UpdateWindow(window);
  Sleep(300);
  return 0;
}

bool addStop(const SaverProcess& saver, HWND colors, int x, int red, int green, int blue) {
  postClick(colors, x, 55);
  // Titles are compared whole, so the Colors window that is already open does not match.
  HWND chooser = waitForWindow(saver, "Color");
  if (chooser == nullptr) return false;
  const int ids[] = {COLOR_RED, COLOR_GREEN, COLOR_BLUE};
  const int values[] = {red, green, blue};
  for (int i = 0; i < 3; ++i) {
    setControlText(chooser, ids[i], std::to_string(values[i]));
    // Tells the chooser that the field has changed. Being sent, it is handled before the OK that
    // is posted below.
    SendMessageA(chooser, WM_COMMAND, MAKEWPARAM(ids[i], EN_UPDATE), reinterpret_cast<LPARAM>(GetDlgItem(chooser, ids[i])));
  }
  clickControl(chooser, IDOK);
  // The next stop's search must not find this chooser while it is still closing.
  return waitForWindowGone(chooser);
}

int showConfiguration(const char* path) {
  saverPath = windowsPath(path);
  SaverProcess saver = startSaver("/c");
  // The saver is neither waited for nor ended here: the later steps run as separate processes and
  // find its dialog by title.
  return shown(waitForWindow(saver, ConfigurationTitle));
}

int showColors() {
  SaverProcess saver = saverShowing(ConfigurationTitle);
  HWND configuration = waitForWindow(saver, ConfigurationTitle, 2000);
  if (configuration == nullptr) return shown(nullptr);
  clickControl(configuration, IDC_COLORS);
  HWND colors = waitForWindow(saver, "Colors");
  if (colors == nullptr) return shown(nullptr);
  // The stops land at (130 - 5) / 500 = 0.25, then at 0.75, then at 0.5 between the two. A stop
  // that fails skips the rest.
  const bool added = addStop(saver, colors, 130, 0x20, 0x40, 0xC0) && addStop(saver, colors, 380, 0xF0, 0xC0, 0x20) &&
                     addStop(saver, colors, 255, 0xC0, 0x20, 0x30);
  if (!added) return shown(nullptr);
  return shown(colors);
}

int closeAll() {
  SaverProcess saver = saverShowing(ConfigurationTitle);
  // Colors goes first because it was opened from the configuration dialog. A window that is not
  // there is skipped, so closing twice still returns 0.
  if (HWND colors = waitForWindow(saver, "Colors", 500)) {
    clickControl(colors, IDCANCEL);
    waitForWindowGone(colors);
  }
  if (HWND configuration = waitForWindow(saver, ConfigurationTitle, 500)) {
    clickControl(configuration, IDCANCEL);
    waitForWindowGone(configuration);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string step = argc > 1 ? argv[1] : "";
  if (step == "configuration" && argc == 3) return showConfiguration(argv[2]);
  if (step == "colors" && argc == 2) return showColors();
  if (step == "close" && argc == 2) return closeAll();
  std::fprintf(stderr, "usage: dialogs_shot_driver configuration PATH-OF-vorlith.scr | colors | close\n");
  // 2 means wrong arguments, as distinct from the 1 that shown returns for a missing window.
  return 2;
}
