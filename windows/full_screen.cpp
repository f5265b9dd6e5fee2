#include "windows/full_screen.h"

#include "core/engine_params.h"
#include "engine/view.h"
#include "windows/mode_engine.h"
#include "windows/desktop_mode.h"
#include "windows/desktop_monitors.h"
#include "windows/desktop_render.h"
#include "windows/full_screen_display.h"
#include "windows/full_screen_render.h"
#include "windows/monitor_covers.h"
#include "windows/password_hooks.h"
#include "windows/render_context.h"
#include "windows/render_thread.h"
#include "windows/scaled_classic.h"
#include "core/saver_settings.h"

namespace {

constexpr char WindowClassName[] = "VorlWndClass";
constexpr UINT EndRequest = WM_USER;

LRESULT postEndRequest(HWND window) {
  PostMessageA(window, EndRequest, 0, 0);
  return 0;
}

// Activation passing between the desktop mode's windows (one per monitor, one
// class, one thread), or to a cover, is no deactivation of the saver.
bool staysWithSaver(HWND window, HWND gaining) {
  if (!gaining) return false;
  if (isMonitorCover(gaining)) return true;
  if (GetWindowThreadProcessId(gaining, nullptr) != GetCurrentThreadId()) return false;
  char own[64], other[64];
  if (!GetClassNameA(window, own, sizeof own) || !GetClassNameA(gaining, other, sizeof other)) return false;
  return lstrcmpA(own, other) == 0;
}

LRESULT activate(HWND window, WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == WA_INACTIVE && !staysWithSaver(window, reinterpret_cast<HWND>(lParam)))
    return postEndRequest(window);
  return DefWindowProcA(window, WM_ACTIVATE, wParam, lParam);
}

LRESULT keyDown(HWND window, WPARAM wParam, LPARAM lParam) {
  if (wParam != VK_F12) return postEndRequest(window);
  renderContext.snapshotRequested = 1;
  return DefWindowProcA(window, WM_KEYDOWN, wParam, lParam);
}

void registerWindowClass() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = fullScreenWindowProcedure;
  windowClass.hInstance = renderContext.moduleInstance;
  // Black until the first frame arrives.
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = WindowClassName;
  RegisterClassA(&windowClass);
}

HWND createFullScreenWindow() {
  return CreateWindowExA(0, WindowClassName, "Vorlith", WS_POPUP | WS_VISIBLE | WS_MAXIMIZE, 0, 0,
                         CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, renderContext.moduleInstance,
                         nullptr);
}

// Dispatches until the end request of any of the thread's windows or WM_QUIT;
// neither is dispatched.
void waitForEndOfRun() {
  MSG message;
  for (;;) {
    message.message = 0;
    if (GetMessageA(&message, nullptr, 0, 0) == -1) return;
    if (message.message == WM_QUIT || message.message == EndRequest) return;
    DispatchMessageA(&message);
  }
}

// End requests left over from the run that was just refused (more input than
// one, or a deactivation) must not end the next run before it is shown.
void discardEndRequests() {
  MSG message;
  while (PeekMessageA(&message, nullptr, EndRequest, EndRequest, PM_REMOVE)) {
  }
}

// What one shown run of a mode sets up around its render thread.
struct RunKind {
  bool (*setUp)();       // false: nothing is shown
  void (*release)();     // after every set-up, failed or not
  LPTHREAD_START_ROUTINE renderThread;
};

// One shown run: cursor hidden, render thread, message loop, stop, release.
void runPass(const RunKind& kind) {
  ShowCursor(FALSE);
  startRenderThread(kind.renderThread);
  waitForEndOfRun();
  stopRenderThread();
  ShowCursor(TRUE);
  kind.release();
}

// Passes until the verifier accepts. Once a run has been shown and refused, a
// failing set-up asks again (the verifier's dialog is what waits) and retries.
void runUntilAccepted(const RunKind& kind) {
  bool shown = false;
  for (;;) {
    if (!kind.setUp()) {
      kind.release();
      if (!shown) return;
      if (verifyPassword()) return;
      Sleep(100);  // a verifier that refuses without asking must not make this spin
      continue;
    }
    shown = true;
    runPass(kind);
    if (verifyPassword()) return;
    discardEndRequests();
  }
}

Resolution classicResolution() { return ResolutionTable[settings.res < ResolutionCount ? settings.res : 1]; }

// The window DirectDraw is given, and where the display could not take the
// classic mode (or give its 8-bit primary surface with the palette), the window
// that shows the same frame scaled over the primary monitor instead. Written by
// the main thread between passes.
HWND classicWindow = nullptr;
HWND scaledWindow = nullptr;

bool setUpClassicDisplay() {
  const Resolution size = classicResolution();
  ShowWindow(classicWindow, SW_SHOW);
  if (setUpDisplay(size.width, size.height)) return true;
  releaseDisplay();
  // The new window takes the activation first: the classic one then passes
  // it within the saver, which ends nothing.
  scaledWindow = openScaledClassicWindow(WindowClassName);
  if (!scaledWindow) return false;
  ShowWindow(classicWindow, SW_HIDE);
  discardEndRequests();
  renderContext.mainWindow = scaledWindow;
  return true;
}

void releaseClassicDisplay() {
  releaseDisplay();
  if (scaledWindow) {
    closeScaledClassicWindow(scaledWindow);
    scaledWindow = nullptr;
    renderContext.mainWindow = classicWindow;
  }
}

DWORD WINAPI classicRenderThread(void* unused) {
  return scaledWindow ? scaledClassicRenderThread(unused) : fullScreenRenderThread(unused);
}

// The desktop mode's windows stay as they are between runs.
bool keepDesktop() { return true; }
void leaveDesktop() {}

// The primary monitor in an exclusive display mode through DirectDraw; every
// other monitor under a black cover from before the first mode change to
// after the last one is given back.
void runClassic() {
  const Resolution size = classicResolution();
  // The classic sizes keep their 4:3 region, whatever their shape.
  modeEngine = setupView(engineParamsFrom(settings, ViewShape::Classic), size.width, size.height);
  MonitorList monitors;
  listMonitors(monitors);
  fitMonitorCovers(monitors);
  renderContext.mainWindow = createFullScreenWindow();
  classicWindow = renderContext.mainWindow;
  if (renderContext.mainWindow) {
    loadPasswordProvider();
    runUntilAccepted(RunKind{setUpClassicDisplay, releaseClassicDisplay, classicRenderThread});
  }
  releasePasswordProvider();
  if (renderContext.mainWindow) {
    DestroyWindow(renderContext.mainWindow);
    renderContext.mainWindow = nullptr;
  }
  destroyMonitorCovers();
}

// Every monitor at its own resolution, no mode change: one window each.
void runDesktop() {
  MonitorList monitors;
  listMonitors(monitors);
  if (createDesktopWindows(monitors, WindowClassName)) {
    loadPasswordProvider();
    runUntilAccepted(RunKind{keepDesktop, leaveDesktop, desktopRenderThread});
  }
  releasePasswordProvider();
  destroyDesktopWindows();
}

}  // namespace

LRESULT CALLBACK fullScreenWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      return activate(window, wParam, lParam);
    case WM_CLOSE:
      return postEndRequest(window);
    case WM_KEYDOWN:
      return keyDown(window, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return postEndRequest(window);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

int FullScreenMode() {
  registerWindowClass();
  if (settings.res == DesktopResolution) {
    runDesktop();
  } else {
    runClassic();
  }
  return 0;
}
