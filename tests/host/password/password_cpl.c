/* A stand-in for the system's screen-saver password verifier. It refuses the
   first call and accepts every later one, and appends one line per call to
   password-calls.log beside itself: the call number, the class of the window
   that is to own the dialog, the screen size and whether the cursor shows. */
#include <windows.h>

static int callCount;
static char logPath[MAX_PATH];

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) {
    DWORD length = GetModuleFileNameA(instance, logPath, MAX_PATH - 32);
    while (length > 0 && logPath[length - 1] != '\\' && logPath[length - 1] != '/') --length;
    lstrcpyA(logPath + length, "password-calls.log");
  }
  return TRUE;
}

static void appendLine(const char* line) {
  HANDLE file = CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written;
  WriteFile(file, line, (DWORD)lstrlenA(line), &written, NULL);
  CloseHandle(file);
}

BOOL WINAPI VerifyScreenSavePwd(HWND owner) {
  char className[64] = "none";
  char line[256];
  CURSORINFO cursor;
  ++callCount;
  if (owner) GetClassNameA(owner, className, sizeof className);
  cursor.cbSize = sizeof cursor;
  cursor.flags = 0;
  GetCursorInfo(&cursor);
  wsprintfA(line, "call %d owner=%s screen=%dx%d cursor=%s\n", callCount, className, GetSystemMetrics(SM_CXSCREEN),
            GetSystemMetrics(SM_CYSCREEN), (cursor.flags & CURSOR_SHOWING) ? "shown" : "hidden");
  appendLine(line);
  return callCount > 1;
}
