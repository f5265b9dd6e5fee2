#pragma once
// Driving a running configuration dialog of another process through window
// messages, and the settings it leaves in the registry.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Set by main from the command line: the Windows path of vorlith.scr.
extern std::string saverPath;

struct SaverProcess {
  PROCESS_INFORMATION info{};
  bool started = false;
};

// Starts vorlith.scr with `arguments` (e.g. "/c").
SaverProcess startSaver(const std::string& arguments);
// The process that shows a window with this title (no handle: it cannot be waited for).
SaverProcess saverShowing(const char* title);
// Waits for the process to end; a process still running after the timeout is
// ended and counts as a failure.
bool waitForExit(SaverProcess& saver, DWORD timeoutMs = 10000);
void endSaver(SaverProcess& saver);

// A visible top-level window of the process with exactly this title, polled
// until the timeout; null when none appeared.
HWND waitForWindow(const SaverProcess& saver, const char* title, DWORD timeoutMs = 10000);
// Waits until the window has gone.
bool waitForWindowGone(HWND window, DWORD timeoutMs = 10000);

std::string controlText(HWND dialog, int id);
// Polls until the control shows `expected` (posted input is handled after
// any sent message); returns the last text seen.
std::string waitForControlText(HWND dialog, int id, const std::string& expected, DWORD timeoutMs = 3000);
void setControlText(HWND dialog, int id, const std::string& text);
// A button click as the dialog sees it: WM_COMMAND, notification 0.
void clickControl(HWND dialog, int id);
bool isChecked(HWND dialog, int id);
// Posts a left click (button down, then up) at client coordinates.
void postClick(HWND window, int x, int y);

// The settings key HKCU "SOFTWARE\QZ\Vorlith".
void clearStore();
void writeStoreValue(const char* name, const std::vector<uint8_t>& bytes);
// The stored bytes; empty when the value is missing.
std::vector<uint8_t> readStoreValue(const char* name);
uint32_t readStoreNumber(const char* name);
