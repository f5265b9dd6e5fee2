/* A stand-in for the system's screen-saver password verifier. It refuses the
   first call and accepts every later one. Beside itself it keeps
   password-calls.log: "attach" when loaded; per call the call number, the class
   of the window that is to own the dialog, the screen size and whether the
   cursor shows; and on unloading whether the program freed it ("detach freed")
   or the process ended with it loaded ("detach at exit").
   The refusing call also switches "ScreenSaveUsePassword" off, so a program that
   read the setting again after a refusal would not ask a second time. */
#include <windows.h>

static int callCount;
static char logPath[MAX_PATH];

static void appendLine(const char* line) {
  HANDLE file = CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written;
  WriteFile(file, line, (DWORD)lstrlenA(line), &written, NULL);
  CloseHandle(file);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    DWORD length = GetModuleFileNameA(instance, logPath, MAX_PATH - 32);
    while (length > 0 && logPath[length - 1] != '\\' && logPath[length - 1] != '/') --length;
    lstrcpyA(logPath + length, "password-calls.log");
    appendLine("attach\n");
  } else if (reason == DLL_PROCESS_DETACH) {
    /* FreeLibrary passes no reserved pointer; the end of the process does. */
    appendLine(reserved ? "detach at exit\n" : "detach freed\n");
  }
  return TRUE;
}

/* The calling thread's cursor display count, left as it was. */
static int cursorCount(void) {
  int count = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  return count;
}

static void switchPasswordOff(void) {
  HKEY key;
  DWORD off = 0;
  if (RegOpenKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &key) != ERROR_SUCCESS) return;
  RegSetValueExA(key, "ScreenSaveUsePassword", 0, REG_BINARY, (const BYTE*)&off, sizeof off);
  RegCloseKey(key);
}

__declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND owner) {
  char className[64] = "none";
  char line[256];
  ++callCount;
  if (owner) GetClassNameA(owner, className, sizeof className);
  wsprintfA(line, "call %d owner=%s screen=%dx%d cursor=%s\n", callCount, className, GetSystemMetrics(SM_CXSCREEN),
            GetSystemMetrics(SM_CYSCREEN), cursorCount() >= 0 ? "shown" : "hidden");
  appendLine(line);
  if (callCount == 1) switchPasswordOff();
  return callCount > 1;
}
