#include "host/full_screen.h"

#include "engine/view.h"
#include "host/full_screen_display.h"
#include "host/full_screen_render.h"
#include "host/password_hooks.h"
#include "host/render_context.h"
#include "host/render_thread.h"
#include "host/saver_settings.h"

namespace {

constexpr char WindowClassName[] = "VorlWndClass";
constexpr UINT EndRequest = WM_USER;

LRESULT postEndRequest(HWND window) {
  PostMessageA(window, EndRequest, 0, 0);
  return 0;
}

LRESULT activate(HWND window, WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == WA_INACTIVE) return postEndRequest(window);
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
  windowClass.lpszClassName = WindowClassName;
  RegisterClassA(&windowClass);
}

HWND createFullScreenWindow() {
  return CreateWindowExA(0, WindowClassName, "Vorlith", WS_POPUP | WS_VISIBLE | WS_MAXIMIZE, 0, 0,
                         CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, renderContext.moduleInstance,
                         nullptr);
}

// Dispatches until the end request or WM_QUIT; neither is dispatched.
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
  while (PeekMessageA(&message, renderContext.mainWindow, EndRequest, EndRequest, PM_REMOVE)) {
  }
}

// One shown run: cursor hidden, render thread, message loop, stop, release.
void runPass() {
  ShowCursor(FALSE);
  startRenderThread(fullScreenRenderThread);
  waitForEndOfRun();
  stopRenderThread();
  ShowCursor(TRUE);
  releaseDisplay();
}

// Passes until the verifier accepts. Once a run has been shown and refused, a
// failing set-up asks again (the verifier's dialog is what waits) and retries.
void runUntilAccepted(uint32_t width, uint32_t height) {
  bool shown = false;
  for (;;) {
    if (!setUpDisplay(width, height)) {
      releaseDisplay();
      if (!shown) return;
      if (verifyPassword()) return;
      Sleep(100);  // a verifier that refuses without asking must not make this spin
      continue;
    }
    shown = true;
    runPass();
    if (verifyPassword()) return;
    discardEndRequests();
  }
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
  const Resolution size = ResolutionTable[settings.res < ResolutionCount ? settings.res : 1];
  setupView(size.width, size.height);
  registerWindowClass();
  renderContext.mainWindow = createFullScreenWindow();
  if (renderContext.mainWindow) {
    loadPasswordProvider();
    runUntilAccepted(size.width, size.height);
  }
  releasePasswordProvider();
  if (renderContext.mainWindow) {
    DestroyWindow(renderContext.mainWindow);
    renderContext.mainWindow = nullptr;
  }
  return 0;
}
