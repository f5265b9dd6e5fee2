#include "windows/desktop_mode.h"

#include "windows/desktop_render.h"
#include "windows/render_context.h"

namespace {

HWND createScreenWindow(const MonitorArea& area, const char* windowClass) {
  const RECT& r = area.rect;
  return CreateWindowExA(WS_EX_TOPMOST, windowClass, "Vorlith", WS_POPUP, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, nullptr, nullptr, renderContext.moduleInstance, nullptr);
}

void addScreen(HWND window, const MonitorArea& area) {
  desktopScreens.screens[desktopScreens.count++] =
      DesktopScreen{window, monitorWidth(area), monitorHeight(area), area.primary};
}

}  // namespace

bool createDesktopWindows(const MonitorList& monitors, const char* windowClass) {
  desktopScreens.count = 0;
  if (monitors.count == 0) return false;
  const uint32_t primary = primaryMonitor(monitors);
  MonitorArea primaryArea = monitors.areas[primary];
  primaryArea.primary = true;
  HWND primaryWindow = createScreenWindow(primaryArea, windowClass);
  if (!primaryWindow) return false;
  for (uint32_t k = 0; k < monitors.count; ++k) {
    if (k == primary) continue;
    MonitorArea area = monitors.areas[k];
    area.primary = false;
    HWND window = createScreenWindow(area, windowClass);
    if (!window) continue;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    addScreen(window, area);
  }
  addScreen(primaryWindow, primaryArea);
  ShowWindow(primaryWindow, SW_SHOW);
  SetForegroundWindow(primaryWindow);
  renderContext.mainWindow = primaryWindow;
  return true;
}

void destroyDesktopWindows() {
  for (uint32_t k = 0; k < desktopScreens.count; ++k) DestroyWindow(desktopScreens.screens[k].window);
  desktopScreens.count = 0;
  renderContext.mainWindow = nullptr;
}
