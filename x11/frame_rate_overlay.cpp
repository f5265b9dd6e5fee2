#include "x11/frame_rate_overlay.h"

#include <cstdio>
#include <cstring>

void countShownFrame(FrameRateOverlay& overlay, uint64_t nowUs) {
  if (overlay.framesInPeriod == 0 && overlay.periodStartUs == 0) overlay.periodStartUs = nowUs;
  ++overlay.framesInPeriod;
  const uint64_t elapsed = nowUs - overlay.periodStartUs;
  if (elapsed >= 1000000) {
    const double rate = overlay.framesInPeriod * 1e6 / static_cast<double>(elapsed);
    std::snprintf(overlay.text, sizeof overlay.text, "%.1f fps", rate);
    overlay.periodStartUs = nowUs;
    overlay.framesInPeriod = 0;
  }
}

void drawFrameRate(Display* display, Drawable window, GC gc, const FrameRateOverlay& overlay, uint32_t height,
                   unsigned long white, unsigned long black) {
  const int length = static_cast<int>(std::strlen(overlay.text));
  if (length == 0) return;
  const int x = 8;
  const int y = static_cast<int>(height) - 8;
  XSetForeground(display, gc, black);
  XDrawString(display, window, gc, x + 1, y + 1, overlay.text, length);
  XSetForeground(display, gc, white);
  XDrawString(display, window, gc, x, y, overlay.text, length);
}
