/*
 * Covers each monitor with a topmost popup and lists the windows for lookup and destruction. The
 * primary's window is made first, since without it the call fails with nothing to undo, and shown
 * last, so it ends up active. Creating empties the list without destroying anything, so earlier
 * windows must go through destroyDesktopWindows first.
 */
#include "windows/desktop_mode.h"

namespace {

HWND createScreenWindow(const MonitorArea& area, const char* windowClass, HINSTANCE instance, void* windowRecord) {
  // Left of the primary, coordinates are negative: left -1920 and right 0 give a width of 1920.
  const RECT& r = area.rect;
  return CreateWindowExA(WS_EX_TOPMOST, windowClass, "Vorlith", WS_POPUP, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, nullptr, nullptr, instance, windowRecord);
}

void addScreen(DesktopScreens& screens, HWND window, const MonitorArea& area) {
  screens.screens[screens.count++] = DesktopScreen{window, monitorWidth(area), monitorHeight(area), area.primary};
}

}  // namespace

bool createDesktopWindows(DesktopScreens& screens, const MonitorList& monitors, const char* windowClass,
                          HINSTANCE instance, void* windowRecord) {
  screens.count = 0;
  if (monitors.count == 0) return false;
  const uint32_t primary = primaryMonitor(monitors);
  MonitorArea primaryArea = monitors.areas[primary];
  primaryArea.primary = true;
  HWND primaryWindow = createScreenWindow(primaryArea, windowClass, instance, windowRecord);
  if (!primaryWindow) return false;
  for (uint32_t k = 0; k < monitors.count; ++k) {
    if (k == primary) continue;
    MonitorArea area = monitors.areas[k];
    area.primary = false;
    HWND window = createScreenWindow(area, windowClass, instance, windowRecord);
    if (!window) continue;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    addScreen(screens, window, area);
  }
  addScreen(screens, primaryWindow, primaryArea);
  ShowWindow(primaryWindow, SW_SHOW);
  SetForegroundWindow(primaryWindow);
  return true;
}

HWND primaryDesktopWindow(const DesktopScreens& screens) {
  for (uint32_t k = 0; k < screens.count; ++k)
    if (screens.screens[k].primary) return screens.screens[k].window;
  return nullptr;
}

void destroyDesktopWindows(DesktopScreens& screens) {
  // Windows lets only the thread that created a window destroy it.
  for (uint32_t k = 0; k < screens.count; ++k) DestroyWindow(screens.screens[k].window);
  screens.count = 0;
}
