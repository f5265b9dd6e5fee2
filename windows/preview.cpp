#include "windows/preview.h"

#include "core/engine_params.h"
#include "engine/view.h"
#include "windows/mode_engine.h"
#include "windows/preview_render.h"
#include "windows/render_context.h"
#include "windows/render_thread.h"

namespace {

constexpr char WindowClassName[] = "PreviewVorlWndClass";

void registerWindowClass() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = previewWindowProcedure;
  windowClass.hInstance = renderContext.moduleInstance;
  windowClass.lpszClassName = WindowClassName;
  RegisterClassA(&windowClass);
}

HWND createPreviewWindow(HWND parent) {
  return CreateWindowExA(0, WindowClassName, "Vorlith preview", WS_CHILD | WS_VISIBLE | WS_MAXIMIZE, 0, 0,
                         CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, renderContext.moduleInstance,
                         nullptr);
}

void setUpViewForWindow(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
  modeEngine = setupView(engineParamsFrom(settings, ViewShape::Fit), width > 0 ? static_cast<uint32_t>(width) : 0,
                         height > 0 ? static_cast<uint32_t>(height) : 0);
}

LRESULT endRun(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PostQuitMessage(0);
  return DefWindowProcA(window, message, wParam, lParam);
}

void waitForQuit() {
  MSG message;
  for (;;) {
    message.message = 0;
    if (GetMessageA(&message, nullptr, 0, 0) == -1) return;
    if (message.message == WM_QUIT) return;
    DispatchMessageA(&message);
  }
}

}  // namespace

LRESULT CALLBACK previewWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
    case WM_CLOSE:
      return endRun(window, message, wParam, lParam);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

int PreviewMode(HWND parent) {
  registerWindowClass();
  renderContext.mainWindow = createPreviewWindow(parent);
  if (!renderContext.mainWindow) return 0;
  setUpViewForWindow(renderContext.mainWindow);
  startRenderThread(previewRenderThread);
  if (renderContext.renderThread) SetThreadPriority(renderContext.renderThread, THREAD_PRIORITY_BELOW_NORMAL);
  waitForQuit();
  stopRenderThread();
  // The parent may have destroyed the window already.
  if (IsWindow(renderContext.mainWindow)) DestroyWindow(renderContext.mainWindow);
  renderContext.mainWindow = nullptr;
  return 0;
}
