// installer-probe: reads the installer's manifest and drives its windows from
// outside, as a user's clicks would, for the installer tests.
//   installer-probe manifest FILE                 prints FILE's RT_MANIFEST resource 1
//   installer-probe version FILE NAME             prints the version string NAME (ProductVersion, ...)
//   installer-probe texts TITLE                   prints the visible controls of the windows TITLE
//                                                 (trailing spaces of a title do not count)
//   installer-probe wait-text TITLE TEXT SECONDS  until a visible control of TITLE contains TEXT
//   installer-probe click TITLE ID SECONDS        presses the button ID once it is enabled
//   installer-probe click-text TITLE TEXT SECONDS presses the button whose label is TEXT
//   installer-probe set-check TITLE TEXT 0|1      unticks or ticks the check box TEXT
// Exit code 0 on success, 1 when the window or control did not appear, 2 on a bad command line.
// Controls of another process are read with WM_GETTEXT (GetWindowText reads
// only their cached caption), and buttons are pressed by the WM_COMMAND their
// parent gets from a click.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring controlText(HWND control) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return {};
  std::vector<wchar_t> buffer(length + 1);
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(control, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                           SMTO_ABORTIFHUNG, 2000, &copied)) {
    return {};
  }
  return std::wstring(buffer.data(), copied);
}

// A button's label without its mnemonic marks: "&Yes" reads "Yes".
std::wstring withoutMnemonics(const std::wstring& label) {
  std::wstring out;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == L'&' && i + 1 < label.size()) ++i;
    out += label[i];
  }
  return out;
}

std::wstring className(HWND window) {
  wchar_t name[128] = {};
  GetClassNameW(window, name, 128);
  return name;
}

struct Control {
  HWND window;
  std::wstring className;
  int id;
  bool enabled;
  std::wstring text;
};

struct TopLevelSearch {
  const std::wstring* title;
  std::vector<HWND> windows;
};

// NSIS appends each page's subcaption to the title; on most pages it is a space.
BOOL CALLBACK collectTopLevel(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<TopLevelSearch*>(context);
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  std::wstring title = text;
  while (!title.empty() && title.back() == L' ') title.pop_back();
  if (IsWindowVisible(window) && *search.title == title) search.windows.push_back(window);
  return TRUE;
}

BOOL CALLBACK collectControl(HWND child, LPARAM context) {
  auto& list = *reinterpret_cast<std::vector<Control>*>(context);
  if (IsWindowVisible(child)) {
    list.push_back({child, className(child), GetDlgCtrlID(child), IsWindowEnabled(child) != FALSE,
                    controlText(child)});
  }
  return TRUE;
}

// Every visible control inside the visible top-level windows titled TITLE (an
// installer and its message boxes share their title).
std::vector<Control> visibleControls(const std::wstring& title) {
  TopLevelSearch search{&title, {}};
  EnumWindows(collectTopLevel, reinterpret_cast<LPARAM>(&search));
  std::vector<Control> controls;
  for (HWND top : search.windows) EnumChildWindows(top, collectControl, reinterpret_cast<LPARAM>(&controls));
  return controls;
}

std::string oneLine(const std::wstring& text) {
  std::wstring flat;
  for (wchar_t c : text) flat += (c == L'\r' || c == L'\n') ? L' ' : c;
  return utf8(flat);
}

void printControls(const std::vector<Control>& controls) {
  for (const Control& c : controls) {
    std::printf("%s %d%s %s\n", utf8(c.className).c_str(), c.id, c.enabled ? "" : " (disabled)", oneLine(c.text).c_str());
  }
}

template <typename Match>
bool waitFor(const std::wstring& title, double seconds, Match match, Control* found) {
  DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds * 1000);
  std::vector<Control> controls;
  do {
    controls = visibleControls(title);
    for (const Control& c : controls) {
      if (match(c)) {
        if (found) *found = c;
        return true;
      }
    }
    Sleep(100);
  } while (static_cast<LONG>(deadline - GetTickCount()) > 0);
  std::printf("not found in the windows '%s'; their controls:\n", utf8(title).c_str());
  printControls(controls);
  return false;
}

// The WM_COMMAND a click on the button sends its parent.
void press(const Control& button) {
  PostMessageW(GetParent(button.window), WM_COMMAND, MAKEWPARAM(button.id, BN_CLICKED),
               reinterpret_cast<LPARAM>(button.window));
}

int printManifest(const wchar_t* file) {
  HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) {
    std::printf("cannot open %s\n", utf8(file).c_str());
    return 1;
  }
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
  if (!loaded) {
    std::printf("%s has no manifest\n", utf8(file).c_str());
    return 1;
  }
  fwrite(LockResource(loaded), 1, SizeofResource(module, resource), stdout);
  return 0;
}

int printVersionString(const wchar_t* file, const wchar_t* name) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(file, &ignored);
  std::vector<unsigned char> info(size);
  if (size == 0 || !GetFileVersionInfoW(file, 0, size, info.data())) {
    std::printf("%s has no version information\n", utf8(file).c_str());
    return 1;
  }
  struct Translation {
    WORD language;
    WORD codePage;
  }* translations = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length) ||
      length < sizeof(Translation)) {
    std::printf("%s lists no translation\n", utf8(file).c_str());
    return 1;
  }
  wchar_t path[128];
  swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations[0].language, translations[0].codePage, name);
  wchar_t* value = nullptr;
  if (!VerQueryValueW(info.data(), path, reinterpret_cast<void**>(&value), &length) || length == 0) {
    std::printf("%s has no %s\n", utf8(file).c_str(), utf8(name).c_str());
    return 1;
  }
  std::printf("%s\n", utf8(value).c_str());
  return 0;
}

int usage() {
  std::fprintf(stderr, "usage: installer-probe manifest FILE | version FILE NAME | texts TITLE | wait-text TITLE TEXT SECONDS |"
                       " click TITLE ID SECONDS | click-text TITLE TEXT SECONDS | set-check TITLE TEXT 0|1\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return usage();
  std::wstring command = argv[1];
  std::wstring title = argv[2];
  if (command == L"manifest") return printManifest(argv[2]);
  if (command == L"texts" && argc == 3) {
    printControls(visibleControls(title));
    return 0;
  }
  if (command == L"version" && argc == 4) return printVersionString(argv[2], argv[3]);
  if (argc != 5) return usage();
  std::wstring what = argv[3];
  double seconds = _wtof(argv[4]);
  Control control{};
  if (command == L"wait-text") {
    return waitFor(title, seconds, [&](const Control& c) { return c.text.find(what) != std::wstring::npos; }, nullptr) ? 0 : 1;
  }
  if (command == L"click") {
    int id = _wtoi(what.c_str());
    if (!waitFor(title, seconds, [&](const Control& c) { return c.id == id && c.enabled; }, &control)) return 1;
    press(control);
    return 0;
  }
  if (command == L"click-text") {
    auto isButton = [&](const Control& c) {
      return c.enabled && _wcsicmp(c.className.c_str(), L"Button") == 0 && withoutMnemonics(c.text) == what;
    };
    if (!waitFor(title, seconds, isButton, &control)) return 1;
    press(control);
    return 0;
  }
  if (command == L"set-check") {
    auto isBox = [&](const Control& c) { return withoutMnemonics(c.text) == what; };
    if (!waitFor(title, 5, isBox, &control)) return 1;
    WPARAM state = argv[4][0] == L'1' ? BST_CHECKED : BST_UNCHECKED;
    SendMessageTimeoutW(control.window, BM_SETCHECK, state, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
    DWORD_PTR now = 0;
    SendMessageTimeoutW(control.window, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &now);
    return now == state ? 0 : 1;
  }
  return usage();
}
