#pragma once
// The monitors of the desktop, as the system lists them.
#include <windows.h>

#include <cstdint>

// More monitors than this are left out.
constexpr uint32_t MaxMonitors = 16;

struct MonitorArea {
  RECT rect;  // in desktop coordinates
  bool primary;
};

struct MonitorList {
  uint32_t count;
  MonitorArea areas[MaxMonitors];
};

// Every monitor in the system's order (EnumDisplayMonitors). Should that list
// nothing, the primary screen alone at (0, 0).
void listMonitors(MonitorList& list);

// The primary monitor's index; the first monitor where none is marked.
uint32_t primaryMonitor(const MonitorList& list);

uint32_t monitorWidth(const MonitorArea& area);
uint32_t monitorHeight(const MonitorArea& area);
