#include "windows/monitor_covers.h"

#include "windows/render_context.h"

namespace {

constexpr char CoverClassName[] = "VorlCoverClass";

HWND covers[MaxMonitors];
uint32_t coverCount = 0;

void registerCoverClass() {
  WNDCLASSA coverClass{};
  coverClass.lpfnWndProc = monitorCoverProcedure;
  coverClass.hInstance = renderContext.moduleInstance;
  coverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  coverClass.lpszClassName = CoverClassName;
  RegisterClassA(&coverClass);  // fails harmlessly once registered
}

HWND createCover(const RECT& area) {
  // No activation and no taskbar button: the full-screen window stays the
  // active one, so making a cover never looks like a deactivation.
  HWND cover = CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, CoverClassName, "", WS_POPUP,
                               area.left, area.top, area.right - area.left, area.bottom - area.top, nullptr,
                               nullptr, renderContext.moduleInstance, nullptr);
  if (!cover) return nullptr;
  ShowWindow(cover, SW_SHOWNOACTIVATE);
  // Black at once: the message loop that would paint it runs only once the
  // display is set up, and the set-up can take long or fail.
  UpdateWindow(cover);
  return cover;
}

void placeCover(HWND cover, const RECT& area) {
  SetWindowPos(cover, HWND_TOPMOST, area.left, area.top, area.right - area.left, area.bottom - area.top,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(cover);
}

// Buttons end the run as they would on the full-screen window.
LRESULT handOn(UINT message, WPARAM wParam, LPARAM lParam) {
  if (renderContext.mainWindow) PostMessageA(renderContext.mainWindow, message, wParam, lParam);
  return 0;
}

LRESULT displayChanged() {
  MonitorList monitors;
  listMonitors(monitors);
  fitMonitorCovers(monitors);
  return 0;
}

}  // namespace

void fitMonitorCovers(const MonitorList& monitors) {
  registerCoverClass();
  uint32_t fitted = 0;
  for (uint32_t k = 0; k < monitors.count; ++k) {
    if (monitors.areas[k].primary) continue;
    const RECT& area = monitors.areas[k].rect;
    if (fitted < coverCount) {
      placeCover(covers[fitted++], area);
      continue;
    }
    HWND cover = createCover(area);
    if (!cover) continue;
    covers[fitted++] = cover;
    coverCount = fitted;
  }
  // The count drops before the windows go, so a cover destroying itself here
  // finds the list already short of it.
  const uint32_t made = coverCount;
  coverCount = fitted;
  for (uint32_t k = fitted; k < made; ++k) {
    DestroyWindow(covers[k]);
    covers[k] = nullptr;
  }
}

void destroyMonitorCovers() {
  const MonitorList none{};
  fitMonitorCovers(none);
}

bool isMonitorCover(HWND window) {
  if (!window) return false;
  for (uint32_t k = 0; k < coverCount; ++k)
    if (covers[k] == window) return true;
  return false;
}

LRESULT CALLBACK monitorCoverProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_CLOSE:
      return handOn(message, wParam, lParam);
    case WM_DISPLAYCHANGE:
      return displayChanged();
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
