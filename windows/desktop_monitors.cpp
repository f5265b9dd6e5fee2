/*
 * Fills a caller's fixed-size list through an enumeration callback that receives the list in its
 * LPARAM, and answers questions about the entries. Since listMonitors puts in the primary screen
 * when nothing was listed, index 0 from primaryMonitor names a filled entry afterwards.
 */
#include "windows/desktop_monitors.h"

namespace {

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MonitorList& list = *reinterpret_cast<MonitorList*>(data);
  // FALSE ends the enumeration, while the TRUE returns below skip one monitor and go on.
  if (list.count == MaxMonitors) return FALSE;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(monitor, &info)) return TRUE;
  // A monitor without pixels gets no window and no frame.
  if (info.rcMonitor.right <= info.rcMonitor.left || info.rcMonitor.bottom <= info.rcMonitor.top) return TRUE;
  list.areas[list.count++] = MonitorArea{info.rcMonitor, (info.dwFlags & MONITORINFOF_PRIMARY) != 0};
  return TRUE;
}

}  // namespace

void listMonitors(MonitorList& list) {
  list.count = 0;
  EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&list));
  if (list.count > 0) return;
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  list.areas[0] = MonitorArea{screen, true};
  list.count = 1;
}

uint32_t primaryMonitor(const MonitorList& list) {
  for (uint32_t k = 0; k < list.count; ++k)
    if (list.areas[k].primary) return k;
  return 0;
}

// Edges can be negative: left -1920 and right 0 give 1920.
uint32_t monitorWidth(const MonitorArea& area) { return static_cast<uint32_t>(area.rect.right - area.rect.left); }

uint32_t monitorHeight(const MonitorArea& area) { return static_cast<uint32_t>(area.rect.bottom - area.rect.top); }
