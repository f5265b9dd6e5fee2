// vorlith-desktop-probe: looks at and moves the activation among the top-level
// windows of other processes, for the desktop-mode tests.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Search {
  const char* className;
  int x, y;      // with `matchCorner`: the window whose top-left corner this is
  bool matchCorner;
  HWND found;
  int count;
};

bool hasClass(HWND window, const char* className) {
  char name[64];
  return GetClassNameA(window, name, sizeof name) && std::strcmp(name, className) == 0;
}

BOOL CALLBACK printWindow(HWND window, LPARAM data) {
  Search& s = *reinterpret_cast<Search*>(data);
  if (!hasClass(window, s.className)) return TRUE;
  RECT r{};
  GetWindowRect(window, &r);
  const LONG style = GetWindowLongA(window, GWL_STYLE), extended = GetWindowLongA(window, GWL_EXSTYLE);
  std::printf("%ldx%ld+%ld+%ld visible=%d popup=%d topmost=%d noactivate=%d\n", r.right - r.left, r.bottom - r.top,
              r.left, r.top, IsWindowVisible(window) ? 1 : 0, (style & WS_POPUP) ? 1 : 0,
              (extended & WS_EX_TOPMOST) ? 1 : 0, (extended & WS_EX_NOACTIVATE) ? 1 : 0);
  ++s.count;
  return TRUE;
}

BOOL CALLBACK findWindow(HWND window, LPARAM data) {
  Search& s = *reinterpret_cast<Search*>(data);
  if (!hasClass(window, s.className)) return TRUE;
  RECT r{};
  GetWindowRect(window, &r);
  if (s.matchCorner && (r.left != s.x || r.top != s.y)) return TRUE;
  s.found = window;
  return FALSE;
}

void printForeground() {
  HWND window = GetForegroundWindow();
  char name[64] = "none";
  RECT r{};
  if (window) {
    GetClassNameA(window, name, sizeof name);
    GetWindowRect(window, &r);
  }
  std::printf("foreground %s +%ld+%ld\n", name, r.left, r.top);
}

// CLASS: one line per visible or hidden top-level window of that class, in
// the system's order: size and place, visibility and styles.
int listWindows(int argc, char** argv) {
  if (argc != 1) return 2;
  Search s{argv[0], 0, 0, false, nullptr, 0};
  EnumWindows(printWindow, reinterpret_cast<LPARAM>(&s));
  std::printf("%d windows\n", s.count);
  return 0;
}

// CLASS X Y: makes the window of that class whose top-left corner is (X, Y)
// the foreground window, then prints the foreground window.
int activateWindow(int argc, char** argv) {
  if (argc != 3) return 2;
  Search s{argv[0], std::atoi(argv[1]), std::atoi(argv[2]), true, nullptr, 0};
  EnumWindows(findWindow, reinterpret_cast<LPARAM>(&s));
  if (!s.found) {
    std::printf("not found\n");
    return 1;
  }
  SetForegroundWindow(s.found);
  Sleep(200);
  printForeground();
  return 0;
}

// Takes the activation with a window of its own, as another program would,
// holds it for MS milliseconds, then prints the foreground window it saw.
int takeActivation(int argc, char** argv) {
  if (argc != 1) return 2;
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "DesktopProbeClass";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(WS_EX_TOPMOST, "DesktopProbeClass", "probe", WS_POPUP | WS_VISIBLE, 20, 20, 40, 40,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!window) return 1;
  SetForegroundWindow(window);
  const DWORD end = GetTickCount() + static_cast<DWORD>(std::atoi(argv[0]));
  MSG message;
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(10);
  }
  printForeground();
  DestroyWindow(window);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc >= 2 && std::strcmp(argv[1], "windows") == 0) return listWindows(argc - 2, argv + 2);
  if (argc >= 2 && std::strcmp(argv[1], "activate") == 0) return activateWindow(argc - 2, argv + 2);
  if (argc >= 2 && std::strcmp(argv[1], "take-activation") == 0) return takeActivation(argc - 2, argv + 2);
  std::fprintf(stderr,
               "usage: vorlith-desktop-probe windows CLASS | activate CLASS X Y | take-activation MS\n");
  return 2;
}
