/* A stand-in for the system's screen-saver password verifier. It refuses the
   first call and accepts every later one, and appends one line per call to
   password-calls.log beside itself: the call number, the class of the window
   that is to own the dialog, the screen size and whether the cursor shows
   (the thread's cursor display count is not negative). */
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

/* The calling thread's cursor display count, left as it was. */
static int cursorCount(void) {
  int count = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  return count;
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
  ++callCount;
  if (owner) GetClassNameA(owner, className, sizeof className);
  wsprintfA(line, "call %d owner=%s screen=%dx%d cursor=%s\n", callCount, className, GetSystemMetrics(SM_CXSCREEN),
            GetSystemMetrics(SM_CYSCREEN), cursorCount() >= 0 ? "shown" : "hidden");
  appendLine(line);
  return callCount > 1;
}
