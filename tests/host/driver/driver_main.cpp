// vorlith-test-driver: the Windows side of the end-to-end tests of vorlith.scr.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>

#include "tests/host/driver/image_commands.h"
#include "tests/host/driver/launch_command.h"
#include "tests/host/driver/registry_commands.h"
#include "tests/host/driver/snapshot_bytes.h"

// CLASS MESSAGE:WPARAM:LPARAM...: posts the messages, in order, to the first
// top-level window of that class. Numbers in C notation (0x10 or 16).
static int postMessages(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: post-message CLASS MESSAGE:WPARAM:LPARAM...\n");
    return 2;
  }
  HWND window = FindWindowA(argv[0], nullptr);
  if (!window) {
    std::printf("not found\n");
    return 1;
  }
  for (int i = 1; i < argc; ++i) {
    long message, wParam, lParam;
    if (std::sscanf(argv[i], "%li:%li:%li", &message, &wParam, &lParam) != 3) {
      std::fprintf(stderr, "not MESSAGE:WPARAM:LPARAM: %s\n", argv[i]);
      return 2;
    }
    PostMessageA(window, UINT(message), WPARAM(wParam), LPARAM(lParam));
  }
  return 0;
}

// CLASS: posts WM_QUIT to the thread of the first top-level window of that class.
static int postQuit(int argc, char** argv) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: post-quit CLASS\n");
    return 2;
  }
  HWND window = FindWindowA(argv[0], nullptr);
  if (!window) {
    std::printf("not found\n");
    return 1;
  }
  PostThreadMessageA(GetWindowThreadProcessId(window, nullptr), WM_QUIT, 0, 0);
  return 0;
}

// Prints the user's Pictures folder as SHGetFolderPathA gives it to the saver
// (looked up at run time: the driver links no shell32).
static int picturesFolder(int argc, char**) {
  if (argc != 0) {
    std::fprintf(stderr, "usage: pictures-folder\n");
    return 2;
  }
  using GetFolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);
  HMODULE shell = LoadLibraryA("shell32.dll");
  auto getFolderPath =
      shell ? reinterpret_cast<GetFolderPath>(reinterpret_cast<void*>(GetProcAddress(shell, "SHGetFolderPathA")))
            : nullptr;
  char path[MAX_PATH];
  if (!getFolderPath || FAILED(getFolderPath(nullptr, CSIDL_MYPICTURES, nullptr, 0, path))) {
    std::printf("unknown\n");
    return 1;
  }
  std::printf("%s\n", path);
  return 0;
}

struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* help;
};

static const Command commands[] = {
    {"reg-clear", regClear, "SUBKEY                 delete the values of HKCU\\SUBKEY and the key"},
    {"reg-set", regSet, "[--fresh] SUBKEY NAME HEX|@FILE...   write REG_BINARY values"},
    {"reg-delete", regDelete, "SUBKEY NAME           delete one value"},
    {"reg-dump", regDump, "SUBKEY                  print NAME TYPE HEX per value, in name order"},
    {"expect-image", expectImage, "--raw F --size WxH --palette F [--flip] --out F"},
    {"diff-image", diffImage, "EXPECTED ACTUAL WxH    compare two RGB pictures"},
    {"snapshot-bytes", snapshotBytes, "--out F --c RE,IM --model M --it N --zoom Z --gradient F"},
    {"launch", launch, "[options] -- PROGRAM [TAIL]   (launch --help)"},
    {"post-message", postMessages, "CLASS MSG:WPARAM:LPARAM...  post messages to a top-level window"},
    {"pictures-folder", picturesFolder, "                 print the user's Pictures folder (SHGetFolderPathA)"},
    {"post-quit", postQuit, "CLASS                  post WM_QUIT to the thread of a top-level window"},
};

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc >= 2) {
    for (const Command& c : commands)
      if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
  }
  bool help = argc >= 2 && std::strcmp(argv[1], "--help") == 0;
  FILE* out = help ? stdout : stderr;
  std::fprintf(out, "usage: vorlith-test-driver COMMAND ARGS...\n");
  for (const Command& c : commands) std::fprintf(out, "  %s %s\n", c.name, c.help);
  return help ? 0 : 2;
}
