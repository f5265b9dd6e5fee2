/*
 * Starts the saver or finds one already running, looks up its windows by process id and title, and
 * works their controls with window messages. startSaver, which needs saverPath set first, or
 * saverShowing fills the SaverProcess that waitForWindow searches with, and the control helpers
 * act on the window it returns. Text is read and set with sent messages but clicks are posted, so
 * a caller has to poll for a click's effect. The registry helpers share one key and need no
 * running process.
 */
#include "tests/dialogs/saver_process.h"

std::string saverPath;

namespace {

constexpr char StoreKey[] = "SOFTWARE\\QZ\\Vorlith";
constexpr DWORD PollMs = 20;

struct WindowSearch {
  DWORD processId;
  const char* title;
  HWND found;
};

// TRUE goes on to the next window; FALSE ends the enumeration at the first match, whose handle is
// left in search.found.
BOOL CALLBACK matchWindow(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<WindowSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search.processId || !IsWindowVisible(window)) return TRUE;
  char title[256] = {};
  GetWindowTextA(window, title, sizeof title);
  if (std::string(title) != search.title) return TRUE;
  search.found = window;
  return FALSE;
}

}  // namespace

SaverProcess startSaver(const std::string& arguments) {
  SaverProcess saver;
  std::string commandLine = "\"" + saverPath + "\" " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  saver.started = CreateProcessA(saverPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 nullptr, &startup, &saver.info) != 0;
  return saver;
}

SaverProcess saverShowing(const char* title) {
  SaverProcess saver;
  HWND window = FindWindowA(nullptr, title);
  if (window == nullptr) return saver;
  // Only the id is filled in. hProcess stays null, which endSaver and waitForWindow check before
  // they use the handle.
  GetWindowThreadProcessId(window, &saver.info.dwProcessId);
  saver.started = true;
  return saver;
}

bool waitForExit(SaverProcess& saver, DWORD timeoutMs) {
  if (!saver.started) return false;
  const bool ended = WaitForSingleObject(saver.info.hProcess, timeoutMs) == WAIT_OBJECT_0;
  // This closes the process handle, so the result of the wait has to be taken first.
  endSaver(saver);
  return ended;
}

void endSaver(SaverProcess& saver) {
  if (!saver.started || saver.info.hProcess == nullptr) return;
  if (WaitForSingleObject(saver.info.hProcess, 0) != WAIT_OBJECT_0) {
    TerminateProcess(saver.info.hProcess, 1);
    // TerminateProcess returns before the process has ended, so its end is awaited here.
    WaitForSingleObject(saver.info.hProcess, 5000);
  }
  CloseHandle(saver.info.hThread);
  CloseHandle(saver.info.hProcess);
  // A second call now returns at once instead of closing the handles twice.
  saver.started = false;
}

HWND waitForWindow(const SaverProcess& saver, const char* title, DWORD timeoutMs) {
  if (!saver.started) return nullptr;
  const DWORD start = GetTickCount();
  for (;;) {
    WindowSearch search = {saver.info.dwProcessId, title, nullptr};
    EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it gives
    // 32 ms.
    if (GetTickCount() - start > timeoutMs) return nullptr;
    if (saver.info.hProcess == nullptr) {
      Sleep(PollMs);
    } else if (WaitForSingleObject(saver.info.hProcess, PollMs) == WAIT_OBJECT_0) {
      // The process has ended, so no window of it can appear any more.
      return nullptr;
    }
  }
}

bool waitForWindowGone(HWND window, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (IsWindow(window)) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(PollMs);
  }
  return true;
}

std::string controlText(HWND dialog, int id) {
  char text[256] = {};
  // WM_GETTEXT also reads a control of another process, which GetWindowText cannot do. Text past
  // 255 characters is cut.
  SendMessageA(GetDlgItem(dialog, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

std::string waitForControlText(HWND dialog, int id, const std::string& expected, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  std::string text = controlText(dialog, id);
  while (text != expected && GetTickCount() - start < timeoutMs) {
    Sleep(PollMs);
    text = controlText(dialog, id);
  }
  return text;
}

void setControlText(HWND dialog, int id, const std::string& text) {
  SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void clickControl(HWND dialog, int id) {
  // Posted, because a sent click that opens a modal dialog would not return until that dialog
  // closed.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool isChecked(HWND dialog, int id) {
  return SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void postClick(HWND window, int x, int y) {
  PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void clearStore() { RegDeleteKeyA(HKEY_CURRENT_USER, StoreKey); }

void writeStoreValue(const char* name, const std::vector<uint8_t>& bytes) {
  HKEY key = nullptr;
  if (RegCreateKeyA(HKEY_CURRENT_USER, StoreKey, &key) != ERROR_SUCCESS) return;
  RegSetValueExA(key, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
  RegCloseKey(key);
}

std::vector<uint8_t> readStoreValue(const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyA(HKEY_CURRENT_USER, StoreKey, &key) != ERROR_SUCCESS) return {};
  std::vector<uint8_t> bytes(4096);
  DWORD size = static_cast<DWORD>(bytes.size());
  const LONG status = RegQueryValueExA(key, name, nullptr, nullptr, bytes.data(), &size);
  RegCloseKey(key);
  // A value over 4096 bytes fails with ERROR_MORE_DATA and comes back empty, like a missing one.
  if (status != ERROR_SUCCESS) return {};
  bytes.resize(size);
  return bytes;
}

uint32_t readStoreNumber(const char* name) {
  const std::vector<uint8_t> bytes = readStoreValue(name);
  uint32_t value = 0;
  // Lowest byte first: 2C 01 00 00 gives 0x2C + 0x100 = 300. Missing bytes count as zero, so an
  // absent value also reads as 0.
  for (size_t i = 0; i < bytes.size() && i < 4; ++i) value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  return value;
}
