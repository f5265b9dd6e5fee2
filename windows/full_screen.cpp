#include "windows/full_screen.h"

#include "core/frame_palette.h"
#include "windows/clocks.h"
#include "windows/desktop_monitors.h"
#include "windows/mode_run.h"

namespace {

constexpr char WindowClassName[] = "VorlWndClass";
constexpr UINT EndRequest = WM_USER;

const FullScreenWindowRecord* recordOf(HWND window) {
  return reinterpret_cast<const FullScreenWindowRecord*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

LRESULT created(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  return DefWindowProcA(window, message, wParam, lParam);
}

// The run's answer to the event; an end is posted for the message loop.
LRESULT answer(HWND window, const FullScreenWindowRecord& record, const RunEvent& event) {
  if (runEvent(*record.run, event) == RunAnswer::End) PostMessageA(window, EndRequest, 0, 0);
  return 0;
}

// Activation passing between the desktop mode's windows (one per monitor, one
// class, one thread), or to a cover, is no deactivation of the saver.
bool staysWithSaver(const FullScreenWindowRecord& record, HWND window, HWND gaining) {
  if (!gaining) return false;
  if (record.covers && isMonitorCover(*record.covers, gaining)) return true;
  if (GetWindowThreadProcessId(gaining, nullptr) != GetCurrentThreadId()) return false;
  char own[64], other[64];
  if (!GetClassNameA(window, own, sizeof own) || !GetClassNameA(gaining, other, sizeof other)) return false;
  return lstrcmpA(own, other) == 0;
}

// Losing the screen ends the run as a close request does.
LRESULT activate(HWND window, const FullScreenWindowRecord& record, WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == WA_INACTIVE && !staysWithSaver(record, window, reinterpret_cast<HWND>(lParam)))
    return answer(window, record, RunEvent{.kind = RunEventKind::Close});
  return DefWindowProcA(window, WM_ACTIVATE, wParam, lParam);
}

LRESULT keyDown(HWND window, const FullScreenWindowRecord& record, WPARAM wParam, LPARAM lParam) {
  const RunKey key = wParam == VK_F12 ? RunKey::F12 : RunKey::Other;
  if (runEvent(*record.run, RunEvent{.kind = RunEventKind::Key, .key = key}) == RunAnswer::End) {
    PostMessageA(window, EndRequest, 0, 0);
    return 0;
  }
  return DefWindowProcA(window, WM_KEYDOWN, wParam, lParam);
}

void registerWindowClass(HINSTANCE instance) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = fullScreenWindowProcedure;
  windowClass.hInstance = instance;
  // Black until the first frame arrives.
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = WindowClassName;
  RegisterClassA(&windowClass);
}

HWND createFullScreenWindow(FullScreenSession& s) {
  return CreateWindowExA(0, WindowClassName, "Vorlith", WS_POPUP | WS_VISIBLE | WS_MAXIMIZE, 0, 0, CW_USEDEFAULT,
                         CW_USEDEFAULT, nullptr, nullptr, s.instance, &s.windowRecord);
}

// The window in front owns the password dialog and takes what the covers hand on.
void putInFront(FullScreenSession& s, HWND window) {
  s.mainWindow = window;
  s.covers.owner = window;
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
struct PassKind {
  // False: nothing is shown. Otherwise the run is started and `body` and
  // `frames` name the render thread.
  bool (*setUp)(FullScreenSession& s, LPTHREAD_START_ROUTINE& body, void*& frames);
  void (*release)(FullScreenSession& s);  // after every set-up, failed or not
};

// One shown run: cursor hidden, render thread, message loop, stop, release.
void runPass(FullScreenSession& s, const PassKind& kind, LPTHREAD_START_ROUTINE body, void* frames) {
  ShowCursor(FALSE);
  startRenderThread(s.thread, body, frames);
  waitForEndOfRun();
  stopRenderThread(s.thread);
  ShowCursor(TRUE);
  kind.release(s);
}

// Passes until the verifier accepts. Once a run has been shown and refused, a
// failing set-up asks again (the verifier's dialog is what waits) and retries.
void runUntilAccepted(FullScreenSession& s, const PassKind& kind) {
  bool shown = false;
  for (;;) {
    LPTHREAD_START_ROUTINE body = nullptr;
    void* frames = nullptr;
    if (!kind.setUp(s, body, frames)) {
      kind.release(s);
      if (!shown) return;
      if (verifyPassword(s.verifier, s.mainWindow)) return;
      Sleep(100);  // a verifier that refuses without asking must not make this spin
      continue;
    }
    shown = true;
    runPass(s, kind, body, frames);
    if (verifyPassword(s.verifier, s.mainWindow)) return;
    discardEndRequests();
  }
}

Resolution classicResolution(const SaverSettings& settings) {
  return ResolutionTable[settings.res < ResolutionCount ? settings.res : 1];
}

// The classic sizes keep their 4:3 region, whatever their shape. Flip waits
// for the display; the scaled frame has the 60 frames a second schedule (or
// the compositor's present).
bool setUpClassicPass(FullScreenSession& s, LPTHREAD_START_ROUTINE& body, void*& frames) {
  const Resolution size = classicResolution(*s.settings);
  uint32_t palette[PaletteSize];
  framePalette(palette, *s.settings);
  ShowWindow(s.classicWindow, SW_SHOW);
  if (setUpDisplay(s.display, s.classicWindow, size.width, size.height, s.settings->trip != 0, palette)) {
    if (!startModeRun(s.run, *s.settings, fullScreenRunOptions(ViewShape::Classic, 0))) return false;
    s.classicFrames = ClassicFrames{RenderJob{&s.run, &s.thread, &s.snapshotCounter}, &s.display, size.width,
                                    size.height};
    body = fullScreenRenderThread;
    frames = &s.classicFrames;
    return true;
  }
  // The display could not take the classic mode (or give its 8-bit primary
  // surface with the palette): the same frame scaled over the primary monitor.
  releaseDisplay(s.display);
  // The new window takes the activation first: the classic one then passes
  // it within the saver, which ends nothing.
  RECT monitor{};
  s.scaledWindow = openScaledClassicWindow(WindowClassName, s.instance, &s.windowRecord, monitor);
  if (!s.scaledWindow) return false;
  ShowWindow(s.classicWindow, SW_HIDE);
  discardEndRequests();
  putInFront(s, s.scaledWindow);
  if (!startModeRun(s.run, *s.settings, fullScreenRunOptions(ViewShape::Classic, FramePeriodUs))) return false;
  s.scaledFrames = ScaledClassicFrames{RenderJob{&s.run, &s.thread, &s.snapshotCounter}, s.scaledWindow, monitor,
                                       size.width, size.height};
  body = scaledClassicRenderThread;
  frames = &s.scaledFrames;
  return true;
}

void releaseClassicPass(FullScreenSession& s) {
  stopRun(s.run);
  releaseDisplay(s.display);
  if (s.scaledWindow) {
    closeScaledClassicWindow(s.scaledWindow);
    s.scaledWindow = nullptr;
    putInFront(s, s.classicWindow);
  }
}

// The desktop mode's windows stay as they are between runs.
bool setUpDesktopPass(FullScreenSession& s, LPTHREAD_START_ROUTINE& body, void*& frames) {
  if (!startModeRun(s.run, *s.settings, fullScreenRunOptions(ViewShape::Fit, FramePeriodUs))) return false;
  s.desktopFrames = DesktopFrames{RenderJob{&s.run, &s.thread, &s.snapshotCounter}, &s.desktop};
  body = desktopRenderThread;
  frames = &s.desktopFrames;
  return true;
}

void releaseDesktopPass(FullScreenSession& s) { stopRun(s.run); }

// The primary monitor in an exclusive display mode through DirectDraw; every
// other monitor under a black cover from before the first mode change to
// after the last one is given back.
void runClassic(FullScreenSession& s) {
  MonitorList monitors;
  listMonitors(monitors);
  fitMonitorCovers(s.covers, monitors);
  s.classicWindow = createFullScreenWindow(s);
  putInFront(s, s.classicWindow);
  if (s.classicWindow) {
    loadPasswordProvider(s.verifier);
    runUntilAccepted(s, PassKind{setUpClassicPass, releaseClassicPass});
  }
  releasePasswordProvider(s.verifier);
  if (s.classicWindow) DestroyWindow(s.classicWindow);
  s.classicWindow = nullptr;
  putInFront(s, nullptr);
  destroyMonitorCovers(s.covers);
}

// Every monitor at its own resolution, no mode change: one window each.
void runDesktop(FullScreenSession& s) {
  MonitorList monitors;
  listMonitors(monitors);
  if (createDesktopWindows(s.desktop, monitors, WindowClassName, s.instance, &s.windowRecord)) {
    putInFront(s, primaryDesktopWindow(s.desktop));
    loadPasswordProvider(s.verifier);
    runUntilAccepted(s, PassKind{setUpDesktopPass, releaseDesktopPass});
  }
  releasePasswordProvider(s.verifier);
  destroyDesktopWindows(s.desktop);
  putInFront(s, nullptr);
}

}  // namespace

LRESULT CALLBACK fullScreenWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) return created(window, message, wParam, lParam);
  const FullScreenWindowRecord* record = recordOf(window);
  if (!record || !record->run) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_ACTIVATE:
      return activate(window, *record, wParam, lParam);
    case WM_CLOSE:
      return answer(window, *record, RunEvent{.kind = RunEventKind::Close});
    case WM_KEYDOWN:
      return keyDown(window, *record, wParam, lParam);
    case WM_LBUTTONDOWN:
      return answer(window, *record, RunEvent{.kind = RunEventKind::ButtonPress, .button = 1});
    case WM_MBUTTONDOWN:
      return answer(window, *record, RunEvent{.kind = RunEventKind::ButtonPress, .button = 2});
    case WM_RBUTTONDOWN:
      return answer(window, *record, RunEvent{.kind = RunEventKind::ButtonPress, .button = 3});
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

int FullScreenMode(FullScreenSession& s) {
  registerWindowClass(s.instance);
  s.windowRecord = FullScreenWindowRecord{&s.run, &s.covers};
  s.covers.instance = s.instance;
  // The windows take input before the first pass starts its run.
  s.run.options.ending = RunEnding::AnyInputButF12;
  if (s.settings->res == DesktopResolution) {
    runDesktop(s);
  } else {
    runClassic(s);
  }
  return 0;
}
