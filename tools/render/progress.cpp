#include "tools/render/progress.h"

#include <unistd.h>

#include <cstdio>

namespace {

constexpr int BarWidth = 30;

void printDuration(char* out, size_t size, double seconds) {
  const uint64_t s = seconds < 0 ? 0 : static_cast<uint64_t>(seconds + 0.5);
  if (s >= 3600) {
    std::snprintf(out, size, "%llu:%02llu:%02llu", static_cast<unsigned long long>(s / 3600),
                  static_cast<unsigned long long>(s / 60 % 60), static_cast<unsigned long long>(s % 60));
  } else {
    std::snprintf(out, size, "%llu:%02llu", static_cast<unsigned long long>(s / 60),
                  static_cast<unsigned long long>(s % 60));
  }
}

}  // namespace

void startProgress(Progress& p, bool quiet, const char* unit, uint64_t total) {
  p = Progress{};
  p.shown = !quiet && total > 0 && ::isatty(STDERR_FILENO) == 1;
  p.unit = unit;
  p.total = total;
  p.start = p.lastDrawn = std::chrono::steady_clock::now();
}

void advanceProgress(Progress& p, uint64_t done) {
  if (!p.shown) return;
  const auto now = std::chrono::steady_clock::now();
  if (done < p.total && now - p.lastDrawn < std::chrono::milliseconds(200)) return;
  p.lastDrawn = now;
  const double elapsed = std::chrono::duration<double>(now - p.start).count();
  const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
  char left[32] = "?";
  if (rate > 0) printDuration(left, sizeof left, static_cast<double>(p.total - done) / rate);
  char bar[BarWidth + 1];
  const int filled = static_cast<int>(static_cast<double>(done) / static_cast<double>(p.total) * BarWidth);
  for (int i = 0; i < BarWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[BarWidth] = '\0';
  std::fprintf(stderr, "\r[%s] %llu/%llu %s  %.1f %s/s  %s left \033[K", bar, static_cast<unsigned long long>(done),
               static_cast<unsigned long long>(p.total), p.unit, rate, p.unit, left);
  std::fflush(stderr);
}

void endProgress(Progress& p) {
  if (!p.shown) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  p.shown = false;
}
