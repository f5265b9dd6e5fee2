#include "tests/host/driver/launch_command.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/host/driver/files.h"

enum class WaitKind { Nothing, PreviewChild, TopLevelClass, DialogTitle };

struct LaunchOptions {
  bool withParent = false;
  uint32_t parentWidth = 0, parentHeight = 0;
  WaitKind wait = WaitKind::Nothing;
  std::string waitName;
  std::string action = "none";
  DWORD timeoutMs = 20000;
  std::string program;
  std::string tail;
};

struct WindowSearch {
  DWORD processId;
  const char* className;  // or null
  const char* title;      // or null
  HWND found;
};

static int usage() {
  std::fprintf(stderr,
               "usage: launch [--parent WxH] [--wait preview|window:CLASS|dialog:TITLE] [--then ACTION]\n"
               "              [--timeout MS] -- PROGRAM [TAIL]\n"
               "ACTION: none close cancel close-parent destroy-parent poke-then-close-parent\n");
  return 2;
}

static bool parseOptions(int argc, char** argv, LaunchOptions& o) {
  int i = 0;
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--") break;
    if (i + 1 >= argc) return false;
    std::string value = argv[++i];
    if (arg == "--parent") {
      if (!parseSize(value, o.parentWidth, o.parentHeight)) return false;
      o.withParent = true;
    } else if (arg == "--wait") {
      if (value == "preview") o.wait = WaitKind::PreviewChild;
      else if (value.rfind("window:", 0) == 0) o.wait = WaitKind::TopLevelClass, o.waitName = value.substr(7);
      else if (value.rfind("dialog:", 0) == 0) o.wait = WaitKind::DialogTitle, o.waitName = value.substr(7);
      else return false;
    } else if (arg == "--then") {
      o.action = value;
    } else if (arg == "--timeout") {
      o.timeoutMs = DWORD(std::strtoul(value.c_str(), nullptr, 10));
    } else {
      return false;
    }
  }
  if (i >= argc || argc - i < 2 || argc - i > 3) return false;
  o.program = windowsPath(argv[i + 1]);
  if (argc - i == 3) o.tail = argv[i + 2];
  return true;
}

static LRESULT CALLBACK parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

static HWND createParent(uint32_t width, uint32_t height) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = parentProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = HBRUSH(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = "VorlithTestParent";
  RegisterClassA(&wc);
  // A popup has no frame: its client area is exactly width x height.
  return CreateWindowExA(0, wc.lpszClassName, "Vorlith test parent", WS_POPUP | WS_VISIBLE, 40, 40, int(width),
                         int(height), nullptr, nullptr, wc.hInstance, nullptr);
}

static std::string substituteParent(const std::string& tail, HWND parent) {
  std::string out;
  for (size_t i = 0; i < tail.size(); ++i) {
    if (tail[i] == '%' && i + 1 < tail.size() && tail[i + 1] == 'P') {
      out += std::to_string(uint32_t(reinterpret_cast<uintptr_t>(parent)));
      ++i;
    } else {
      out += tail[i];
    }
  }
  return out;
}

static void pumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Waits up to `ms` for the process, dispatching this thread's messages meanwhile.
static bool waitForProcess(HANDLE process, DWORD ms) {
  DWORD start = GetTickCount();
  for (;;) {
    pumpMessages();
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return true;
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= ms) return false;
    MsgWaitForMultipleObjects(1, &process, FALSE, ms - elapsed < 20 ? ms - elapsed : 20, QS_ALLINPUT);
  }
}

static BOOL CALLBACK matchTopLevel(HWND window, LPARAM parameter) {
  WindowSearch* search = reinterpret_cast<WindowSearch*>(parameter);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId != search->processId) return TRUE;
  char text[256];
  if (search->className) {
    GetClassNameA(window, text, sizeof text);
    if (lstrcmpA(text, search->className) != 0) return TRUE;
  }
  if (search->title) {
    GetWindowTextA(window, text, sizeof text);
    if (lstrcmpA(text, search->title) != 0) return TRUE;
  }
  search->found = window;
  return FALSE;
}

// The awaited window, once it is fully created: creation ends by showing it.
static HWND findWanted(const LaunchOptions& o, HWND parent, DWORD processId) {
  HWND found;
  if (o.wait == WaitKind::PreviewChild) {
    found = FindWindowExA(parent, nullptr, "PreviewVorlWndClass", nullptr);
  } else {
    WindowSearch search = {processId, nullptr, nullptr, nullptr};
    if (o.wait == WaitKind::TopLevelClass) search.className = o.waitName.c_str();
    else search.title = o.waitName.c_str();
    EnumWindows(matchTopLevel, reinterpret_cast<LPARAM>(&search));
    found = search.found;
  }
  return found && (GetWindowLongA(found, GWL_STYLE) & WS_VISIBLE) ? found : nullptr;
}

static void describe(HWND window, HWND parent) {
  RECT r;
  GetWindowRect(window, &r);
  char className[256] = "", title[256] = "";
  GetClassNameA(window, className, sizeof className);
  GetWindowTextA(window, title, sizeof title);
  std::printf("found %ldx%ld class=%s title=%s\n", r.right - r.left, r.bottom - r.top, className, title);
  HWND owner = GetWindow(window, GW_OWNER);
  std::printf("owner=%s\n", owner == nullptr ? "none" : (parent && owner == parent ? "parent" : "other"));
  std::printf("style=%08lx\n", (unsigned long)GetWindowLongA(window, GWL_STYLE));
}

// Messages that must not end a preview: keys (F12 included), buttons, movement,
// deactivation. Each is handled before the next is sent.
static bool pokePreview(HWND child, HANDLE process) {
  struct Poke {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  static const Poke pokes[] = {
      {WM_KEYDOWN, 'A', 0x001E0001},   {WM_KEYUP, 'A', LPARAM(0xC01E0001)}, {WM_KEYDOWN, VK_F12, 0x00580001},
      {WM_KEYDOWN, VK_ESCAPE, 0x00010001}, {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3)},
      {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 3)}, {WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(3, 3)},
      {WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)}, {WM_ACTIVATE, WA_INACTIVE, 0},
  };
  DWORD_PTR result;
  for (const Poke& p : pokes)
    SendMessageTimeoutA(child, p.message, p.wParam, p.lParam, SMTO_NORMAL, 5000, &result);
  // If one of them had ended the run, the loop would stop answering and the window would go.
  bool answered = SendMessageTimeoutA(child, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
  return answered && IsWindow(child) && WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

int launch(int argc, char** argv) {
  LaunchOptions o;
  if (!parseOptions(argc, argv, o)) return usage();

  HWND parent = nullptr;
  if (o.withParent) {
    parent = createParent(o.parentWidth, o.parentHeight);
    if (!parent) {
      std::fprintf(stderr, "cannot create the parent window\n");
      return 2;
    }
    pumpMessages();
  }
  std::string commandLine = "\"" + o.program + "\"";
  std::string tail = substituteParent(o.tail, parent);
  if (!tail.empty()) commandLine += " " + tail;

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    std::fprintf(stderr, "cannot start %s (error %lu)\n", commandLine.c_str(), GetLastError());
    return 2;
  }
  CloseHandle(info.hThread);

  bool ok = true;
  HWND wanted = nullptr;
  if (o.wait != WaitKind::Nothing) {
    DWORD start = GetTickCount();
    while (!wanted && GetTickCount() - start < o.timeoutMs) {
      if (waitForProcess(info.hProcess, 20)) break;
      wanted = findWanted(o, parent, info.dwProcessId);
    }
    if (wanted) {
      describe(wanted, parent);
    } else {
      std::printf("not found\n");
      ok = false;
    }
  }

  if (wanted || o.wait == WaitKind::Nothing) {
    if (o.action == "close") {
      PostMessageA(wanted, WM_CLOSE, 0, 0);
    } else if (o.action == "cancel") {
      HWND button = GetDlgItem(wanted, IDCANCEL);
      if (button) PostMessageA(button, BM_CLICK, 0, 0);
      else PostMessageA(wanted, WM_CLOSE, 0, 0);
    } else if (o.action == "close-parent") {
      PostMessageA(parent, WM_CLOSE, 0, 0);
    } else if (o.action == "destroy-parent") {
      DestroyWindow(parent);
    } else if (o.action == "poke-then-close-parent") {
      bool alive = pokePreview(wanted, info.hProcess);
      std::printf("%s\n", alive ? "alive after input" : "ended by input");
      ok = ok && alive;
      PostMessageA(parent, WM_CLOSE, 0, 0);
    } else if (o.action != "none") {
      std::fprintf(stderr, "unknown action %s\n", o.action.c_str());
      TerminateProcess(info.hProcess, 99);
      return 2;
    }
  }

  if (waitForProcess(info.hProcess, o.timeoutMs)) {
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    std::printf("exit %lu\n", (unsigned long)code);
  } else {
    std::printf("timeout\n");
    TerminateProcess(info.hProcess, 99);
    ok = false;
  }
  CloseHandle(info.hProcess);
  if (parent && IsWindow(parent)) DestroyWindow(parent);
  std::fflush(stdout);
  return ok ? 0 : 1;
}
