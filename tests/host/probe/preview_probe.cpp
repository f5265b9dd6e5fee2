// vorlith-preview-probe W H EXPECTED.rgb OUT.rgb [TIMEOUT_MS]
// vorlith-preview-probe --frame-rate W H MS
// Hosts the preview in this process: a parent window of W x H, the saver's own
// entry with "/p <parent>" on this thread, and a timer that copies the preview
// window's pixels until they equal EXPECTED (24-bit RGB, top row first) or the
// time-out passes. Then it closes the preview as a host would, writes the last
// copy to OUT and reports. Exit code 0 when the pixels matched.
// With --frame-rate, a thread of its own copies the preview window's pixels as
// often as it can for MS milliseconds from the first change it sees, counts the
// copies that differ from the one before and reports "frames N samples S in T ms".
// With c moving, every frame the preview shows differs from the one before, so N
// is the number of frames shown. Exit code 0 when the count ran.
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "windows/saver_main.h"
#include "tests/host/driver/files.h"

struct ProbeState {
  uint32_t width, height;
  std::vector<uint8_t> expected;
  std::vector<uint8_t> captured;
  DWORD startMs, timeoutMs;
  HWND parent, child;
  bool matched, done;
  RECT childRect;
  char childTitle[128];
  DWORD childStyle;
  bool countingFrames;
};

static ProbeState probe;

struct FrameCount {
  DWORD spanMs;        // how long to count, from the first change seen
  HANDLE thread;
  bool counted;        // the span ran out with the preview showing pictures
  uint32_t frames;     // copies that differed from the one before
  uint32_t samples;    // copies taken while counting
  DWORD countedMs;
};

static FrameCount frameCount;

// The child window's pixels as 24-bit RGB, top row first.
static std::vector<uint8_t> capturePixels(HWND window, uint32_t width, uint32_t height) {
  std::vector<uint8_t> rgb;
  HDC source = GetDC(window);
  if (!source) return rgb;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = LONG(width);
  info.bmiHeader.biHeight = -LONG(height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(source);
  if (bitmap && memory) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (BitBlt(memory, 0, 0, int(width), int(height), source, 0, 0, SRCCOPY)) {
      GdiFlush();
      const uint8_t* p = static_cast<const uint8_t*>(bits);
      for (size_t i = 0; i < size_t(width) * height; ++i) {
        rgb.push_back(p[4 * i + 2]);
        rgb.push_back(p[4 * i + 1]);
        rgb.push_back(p[4 * i]);
      }
    }
    SelectObject(memory, old);
  }
  if (memory) DeleteDC(memory);
  if (bitmap) DeleteObject(bitmap);
  ReleaseDC(window, source);
  return rgb;
}

static void finishProbe() {
  probe.done = true;
  PostMessageA(probe.child, WM_CLOSE, 0, 0);
}

// Copies the child's pixels into one 32-bit DIB again and again. A frame is
// blitted onto the window in one call, so a copy never holds half of one.
static DWORD WINAPI countFrames(void*) {
  constexpr DWORD FirstPictureMs = 10000;
  HWND child = probe.child;
  const int width = int(probe.width), height = int(probe.height);
  const size_t size = size_t(width) * height * 4;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC source = GetDC(child);
  HDC memory = CreateCompatibleDC(source);
  timeBeginPeriod(1);
  if (bitmap && source && memory) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    std::vector<uint8_t> last(size);
    bool haveLast = false, counting = false;
    const DWORD beginMs = timeGetTime();
    DWORD startMs = 0;
    for (;;) {
      if (!BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY)) break;
      GdiFlush();
      const bool changed = haveLast && std::memcmp(bits, last.data(), size) != 0;
      if (changed || !haveLast) std::memcpy(last.data(), bits, size);
      haveLast = true;
      const DWORD now = timeGetTime();
      if (!counting) {
        // The first change is the preview's first picture or one after it.
        if (changed) {
          counting = true;
          startMs = now;
        } else if (now - beginMs >= FirstPictureMs) {
          break;
        }
      } else {
        if (now - startMs >= frameCount.spanMs) {
          frameCount.counted = true;
          frameCount.countedMs = now - startMs;
          break;
        }
        ++frameCount.samples;
        if (changed) ++frameCount.frames;
      }
      // Far more often than 60 times a second, without taking a whole core.
      Sleep(1);
    }
    SelectObject(memory, old);
  }
  timeEndPeriod(1);
  if (memory) DeleteDC(memory);
  if (source) ReleaseDC(child, source);
  if (bitmap) DeleteObject(bitmap);
  PostMessageA(child, WM_CLOSE, 0, 0);
  return 0;
}

static void probeTick() {
  if (probe.done) return;
  bool late = GetTickCount() - probe.startMs >= probe.timeoutMs;
  if (!probe.child) {
    probe.child = FindWindowExA(probe.parent, nullptr, "PreviewVorlWndClass", nullptr);
    if (!probe.child) {
      if (late) probe.done = true;
      return;
    }
    GetWindowRect(probe.child, &probe.childRect);
    GetWindowTextA(probe.child, probe.childTitle, sizeof probe.childTitle);
    probe.childStyle = DWORD(GetWindowLongA(probe.child, GWL_STYLE));
    if (probe.countingFrames) {
      // The counting thread closes the preview when it is done.
      probe.done = true;
      frameCount.thread = CreateThread(nullptr, 0, countFrames, nullptr, 0, nullptr);
      if (!frameCount.thread) PostMessageA(probe.child, WM_CLOSE, 0, 0);
      return;
    }
  }
  probe.captured = capturePixels(probe.child, probe.width, probe.height);
  if (probe.captured == probe.expected) {
    probe.matched = true;
    finishProbe();
  } else if (late) {
    finishProbe();
  }
}

static LRESULT CALLBACK parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      probeTick();
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

static HWND createParent(uint32_t width, uint32_t height) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = parentProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = HBRUSH(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = "VorlithProbeParent";
  RegisterClassA(&wc);
  return CreateWindowExA(0, wc.lpszClassName, "Vorlith probe", WS_POPUP | WS_VISIBLE, 60, 60, int(width),
                         int(height), nullptr, nullptr, wc.hInstance, nullptr);
}

static void usage() {
  std::fprintf(stderr,
               "usage: vorlith-preview-probe W H EXPECTED.rgb OUT.rgb [TIMEOUT_MS]\n"
               "       vorlith-preview-probe --frame-rate W H MS\n");
}

// Where the probe's arguments are wrong, the usage and false.
static bool readArguments(int argc, char** argv) {
  probe.countingFrames = argc > 1 && std::strcmp(argv[1], "--frame-rate") == 0;
  if (probe.countingFrames) {
    ++argv;
    --argc;
    if (argc != 4 || !parseSize(std::string(argv[1]) + "x" + argv[2], probe.width, probe.height)) {
      usage();
      return false;
    }
    frameCount.spanMs = DWORD(std::strtoul(argv[3], nullptr, 10));
    probe.timeoutMs = 15000;  // for the preview window to appear
    return true;
  }
  if (argc < 5 || argc > 6 || !parseSize(std::string(argv[1]) + "x" + argv[2], probe.width, probe.height)) {
    usage();
    return false;
  }
  if (!readFile(argv[3], probe.expected) || probe.expected.size() != size_t(probe.width) * probe.height * 3) {
    std::fprintf(stderr, "%s is not a %ux%u RGB picture\n", argv[3], probe.width, probe.height);
    return false;
  }
  probe.timeoutMs = argc == 6 ? DWORD(std::strtoul(argv[5], nullptr, 10)) : 15000;
  return true;
}

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (!readArguments(argc, argv)) return 2;

  probe.parent = createParent(probe.width, probe.height);
  if (!probe.parent) {
    std::fprintf(stderr, "cannot create the parent window\n");
    return 2;
  }
  SetTimer(probe.parent, 1, 30, nullptr);
  probe.startMs = GetTickCount();

  char tail[32];
  std::snprintf(tail, sizeof tail, "/p %u", uint32_t(reinterpret_cast<uintptr_t>(probe.parent)));
  int result = saverMain(GetModuleHandleA(nullptr), tail);

  KillTimer(probe.parent, 1);
  if (frameCount.thread) {
    WaitForSingleObject(frameCount.thread, INFINITE);
    CloseHandle(frameCount.thread);
  }
  if (probe.child) {
    std::printf("child %ldx%ld title=%s style=%08lx\n", probe.childRect.right - probe.childRect.left,
                probe.childRect.bottom - probe.childRect.top, probe.childTitle, (unsigned long)probe.childStyle);
  } else {
    std::printf("no child\n");
  }
  std::printf("child window %s\n", probe.child && IsWindow(probe.child) ? "still exists" : "gone");
  std::printf("returned %d\n", result);
  DestroyWindow(probe.parent);
  if (probe.countingFrames) {
    if (!frameCount.counted) {
      std::printf("no frames counted\n");
      return 1;
    }
    std::printf("frames %u samples %u in %lu ms\n", frameCount.frames, frameCount.samples,
                (unsigned long)frameCount.countedMs);
    return result == 0 ? 0 : 1;
  }
  std::printf("%s\n", probe.matched ? "match" : "mismatch");
  writeFile(argv[4], probe.captured);
  return probe.matched && result == 0 ? 0 : 1;
}
