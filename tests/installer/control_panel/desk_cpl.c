/* A stand-in for the Display control panel (desk.cpl) in the test prefixes. It
 * opens no window; it appends how it was started to C:\vorlith-test\desk-cpl.txt,
 * one line per start: "<32|64>-bit <parameters>", so a test sees which control
 * panel (the 64-bit one in System32, or the 32-bit one in SysWOW64) was asked
 * for which page. */
#include <windows.h>
#include <cpl.h>

static void record(const wchar_t* parameters) {
  wchar_t line[600];
  char utf8[1800];
  DWORD written = 0;
  HANDLE file;
  int length;
  wsprintfW(line, L"%d-bit %.500s\r\n", (int)(sizeof(void*) * 8), parameters ? parameters : L"");
  length = WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8, sizeof utf8, NULL, NULL) - 1;
  CreateDirectoryW(L"C:\\vorlith-test", NULL);
  file = CreateFileW(L"C:\\vorlith-test\\desk-cpl.txt", FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return;
  if (length > 0) WriteFile(file, utf8, (DWORD)length, &written, NULL);
  CloseHandle(file);
}

LONG CALLBACK CPlApplet(HWND window, UINT message, LPARAM applet, LPARAM data) {
  (void)window;
  (void)applet;
  switch (message) {
    case CPL_INIT:
      return TRUE;
    case CPL_GETCOUNT:
      return 1;
    case CPL_NEWINQUIRE: {
      NEWCPLINFOW* info = (NEWCPLINFOW*)data;
      ZeroMemory(info, sizeof *info);
      info->dwSize = sizeof *info;
      lstrcpyW(info->szName, L"Display");
      lstrcpyW(info->szInfo, L"Display (test stand-in)");
      return 0;
    }
    case CPL_STARTWPARMSW:
      record((const wchar_t*)data);
      return TRUE;
    case CPL_DBLCLK:
      record(L"");
      return 0;
    default:
      return 0;
  }
}
