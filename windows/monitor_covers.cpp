#include "windows/monitor_covers.h"

namespace {

constexpr char CoverClassName[] = "VorlCoverClass";

void registerCoverClass(HINSTANCE instance) {
  WNDCLASSA coverClass{};
  coverClass.lpfnWndProc = monitorCoverProcedure;
  coverClass.hInstance = instance;
  coverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  coverClass.lpszClassName = CoverClassName;
  RegisterClassA(&coverClass);  // fails harmlessly once registered
}

HWND createCover(MonitorCovers& covers, const RECT& area) {
  // No activation and no taskbar button: the full-screen window stays the
  // active one, so making a cover never looks like a deactivation.
  HWND cover = CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, CoverClassName, "", WS_POPUP,
                               area.left, area.top, area.right - area.left, area.bottom - area.top, nullptr,
                               nullptr, covers.instance, &covers);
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

MonitorCovers* coversOf(HWND cover) {
  return reinterpret_cast<MonitorCovers*>(GetWindowLongPtrA(cover, GWLP_USERDATA));
}

LRESULT created(HWND cover, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
  SetWindowLongPtrA(cover, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  return DefWindowProcA(cover, message, wParam, lParam);
}

// Buttons end the run as they would on the full-screen window.
LRESULT handOn(HWND cover, UINT message, WPARAM wParam, LPARAM lParam) {
  const MonitorCovers* covers = coversOf(cover);
  if (covers && covers->owner) PostMessageA(covers->owner, message, wParam, lParam);
  return 0;
}

LRESULT displayChanged(HWND cover) {
  MonitorCovers* covers = coversOf(cover);
  if (!covers) return 0;
  MonitorList monitors;
  listMonitors(monitors);
  fitMonitorCovers(*covers, monitors);
  return 0;
}

}  // namespace

void fitMonitorCovers(MonitorCovers& covers, const MonitorList& monitors) {
  registerCoverClass(covers.instance);
  uint32_t fitted = 0;
  for (uint32_t k = 0; k < monitors.count; ++k) {
    if (monitors.areas[k].primary) continue;
    const RECT& area = monitors.areas[k].rect;
    if (fitted < covers.count) {
      placeCover(covers.windows[fitted++], area);
      continue;
    }
    HWND cover = createCover(covers, area);
    if (!cover) continue;
    covers.windows[fitted++] = cover;
    covers.count = fitted;
  }
  // The count drops before the windows go, so a cover destroying itself here
  // finds the list already short of it.
  const uint32_t made = covers.count;
  covers.count = fitted;
  for (uint32_t k = fitted; k < made; ++k) {
    DestroyWindow(covers.windows[k]);
    covers.windows[k] = nullptr;
  }
}

void destroyMonitorCovers(MonitorCovers& covers) {
  const MonitorList none{};
  fitMonitorCovers(covers, none);
}

bool isMonitorCover(const MonitorCovers& covers, HWND window) {
  if (!window) return false;
  for (uint32_t k = 0; k < covers.count; ++k)
    if (covers.windows[k] == window) return true;
  return false;
}

LRESULT CALLBACK monitorCoverProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      return created(window, message, wParam, lParam);
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_CLOSE:
      return handOn(window, message, wParam, lParam);
    case WM_DISPLAYCHANGE:
      return displayChanged(window);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
