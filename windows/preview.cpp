/*
 * Runs the animation in a child window while the calling thread pumps messages. PreviewMode
 * creates the window, fills the record that the render thread reads, starts the run and then the
 * thread, and waits for WM_QUIT. The window procedure posts that message on close or destroy.
 * Teardown goes in reverse: the thread is joined first, then the run is stopped and the window
 * destroyed.
 */
#include "windows/preview.h"

#include "windows/mode_run.h"

namespace {

constexpr char WindowClassName[] = "PreviewVorlWndClass";

void registerWindowClass(HINSTANCE instance) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = previewWindowProcedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = WindowClassName;
  // The result is not needed: a repeated registration fails because the class exists, and the
  // window is then created from that class.
  RegisterClassA(&windowClass);
}

HWND createPreviewWindow(HWND parent, HINSTANCE instance) {
  // For a child window CW_USEDEFAULT means size zero; WS_MAXIMIZE is what makes it fill the
  // parent.
  return CreateWindowExA(0, WindowClassName, "Vorlith preview", WS_CHILD | WS_VISIBLE | WS_MAXIMIZE, 0, 0,
                         CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, instance, nullptr);
}

// The frame's size: the window's, read once.
void sizeFramesToWindow(PreviewFrames& frames, HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
  // An empty rectangle becomes 0, at which the render thread returns without drawing.
  frames.width = width > 0 ? static_cast<uint32_t>(width) : 0;
  frames.height = height > 0 ? static_cast<uint32_t>(height) : 0;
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

int PreviewMode(PreviewSession& session, HWND parent) {
  registerWindowClass(session.instance);
  session.window = createPreviewWindow(parent, session.instance);
  if (!session.window) return 0;
  // Complete before the thread starts, since the thread reads this record through a pointer. The
  // null counter is there because the preview saves no snapshots.
  session.frames = PreviewFrames{RenderJob{&session.run, &session.thread, nullptr}, session.window, 0, 0};
  sizeFramesToWindow(session.frames, session.window);
  // Without a run nothing can draw; the window stays until it is closed.
  if (startModeRun(session.run, *session.settings, previewRunOptions())) {
    startRenderThread(session.thread, previewRenderThread, &session.frames);
    if (session.thread.handle) SetThreadPriority(session.thread.handle, THREAD_PRIORITY_BELOW_NORMAL);
  }
  waitForQuit();
  // The thread uses the run and the window, so it must have ended before either goes away. With no
  // thread started this only sets the flag.
  stopRenderThread(session.thread);
  stopRun(session.run);
  // The parent may have destroyed the window already.
  if (IsWindow(session.window)) DestroyWindow(session.window);
  session.window = nullptr;
  return 0;
}
