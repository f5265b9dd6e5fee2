// The functions the page's script calls (Module._web_...). Each takes the host
// the script made with web_create; the script keeps it, nothing here is
// process-wide. Times come from the page: nowMs its 32-bit millisecond counter
// (the seed plus the time since the run started), nowUs performance.now() in
// microseconds.
#include <emscripten/emscripten.h>

#include <cstring>

#include "gradient/gradient_file.h"
#include "gradient/gradient_presets.h"
#include "gradient/gradient_text.h"
#include "web/web_host.h"

namespace {

int restart(WebHost& host, const PageState& state, uint32_t nowMs, double nowUs) {
  return startWebRun(host, state, host.mostThreads, nowMs, static_cast<uint64_t>(nowUs)) ? 1 : 0;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE WebHost* web_create(uint32_t threads) {
  WebHost* host = new WebHost;
  host->mostThreads = threads == 0 ? 1 : threads;
  return host;
}

EMSCRIPTEN_KEEPALIVE const char* web_message(WebHost* host) { return host->message.c_str(); }

// The fragment read over the defaults (fresh) or over the state shown, and the
// run started on it; 0 with web_message and nothing changed on a bad one.
EMSCRIPTEN_KEEPALIVE int web_apply(WebHost* host, const char* fragment, int fresh, uint32_t nowMs, double nowUs) {
  PageState s = fresh != 0 ? PageState{} : host->state;
  if (!readPageFragment(fragment, s, host->message)) return 0;
  return restart(*host, s, nowMs, nowUs);
}

// The fragment of the state shown; null with web_message where the gradient
// has no text.
EMSCRIPTEN_KEEPALIVE const char* web_fragment(WebHost* host) {
  if (!writePageFragment(host->state, host->text, host->message)) return nullptr;
  return host->text.c_str();
}

EMSCRIPTEN_KEEPALIVE void web_reshape(WebHost* host, uint32_t width, uint32_t height) {
  reshapeWebScreen(*host, width, height);
}

// The frame of nowMs; the canvas's RGBA bytes, width * height * 4 of them.
EMSCRIPTEN_KEEPALIVE const uint32_t* web_draw(WebHost* host, uint32_t nowMs, double nowUs) {
  drawWebFrame(*host, nowMs, static_cast<uint64_t>(nowUs));
  return host->rgba.data();
}

EMSCRIPTEN_KEEPALIVE uint32_t web_threads_drawing(WebHost* host) { return host->running ? host->run.threads.threads : 0; }
EMSCRIPTEN_KEEPALIVE uint32_t web_threads_most(WebHost* host) { return host->running ? host->run.threads.most : 0; }
EMSCRIPTEN_KEEPALIVE float web_shown_re(WebHost* host) { return host->screen.shownC.re; }
EMSCRIPTEN_KEEPALIVE float web_shown_im(WebHost* host) { return host->screen.shownC.im; }

// The snapshot record of the frame shown; null before the first frame.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_snapshot(WebHost* host) {
  return buildShownRecord(*host) ? host->record : nullptr;
}
EMSCRIPTEN_KEEPALIVE uint32_t web_snapshot_size(WebHost* host) { return host->recordSize; }

// A dropped .kwv: its frame shown; 0 with web_message and nothing changed.
EMSCRIPTEN_KEEPALIVE int web_load_snapshot(WebHost* host, const uint8_t* bytes, uint32_t size, uint32_t nowMs,
                                           double nowUs) {
  PageState s = host->state;
  if (!stateFromSnapshot(*host, bytes, size, s)) return 0;
  return restart(*host, s, nowMs, nowUs);
}

// A dropped gradient file, text or record.
EMSCRIPTEN_KEEPALIVE int web_load_gradient(WebHost* host, const uint8_t* bytes, uint32_t size, uint32_t nowMs,
                                           double nowUs) {
  PageState s = host->state;
  if (!stateWithGradientFile(*host, bytes, size, s)) return 0;
  return restart(*host, s, nowMs, nowUs);
}

// The gradient shown as text; null with web_message where the text cannot
// hold the record exactly.
EMSCRIPTEN_KEEPALIVE const char* web_gradient_text(WebHost* host) {
  std::string why;
  if (!formatGradientText(host->state.settings.cols1, host->text, why)) {
    host->message = "the gradient cannot be written as text without changing it: " + why;
    return nullptr;
  }
  return host->text.c_str();
}

// The gradient shown as its 2060-byte record.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_gradient_record(WebHost* host) {
  writeGradientRecord(host->state.settings.cols1, host->record);
  return host->record;
}

EMSCRIPTEN_KEEPALIVE uint32_t web_preset_count() { return static_cast<uint32_t>(gradientPresetCount); }
EMSCRIPTEN_KEEPALIVE const char* web_preset_name(uint32_t i) {
  return i < gradientPresetCount ? gradientPresets[i].name : nullptr;
}
// The built-in gradient shown, or null.
EMSCRIPTEN_KEEPALIVE const char* web_gradient_name(WebHost* host) { return presetNameOf(host->state.settings.cols1); }

// A key, button, wheel or pointer event of the canvas (RunEventKind, RunKey,
// the pointer in canvas pixels); the RunAnswer.
EMSCRIPTEN_KEEPALIVE int web_event(WebHost* host, int kind, int key, int button, int x, int y, int wheel) {
  if (!host->running) return 0;
  RunEvent e;
  e.kind = static_cast<RunEventKind>(kind);
  e.key = static_cast<RunKey>(key);
  e.button = static_cast<uint32_t>(button);
  e.x = x;
  e.y = y;
  e.wheel = wheel;
  return static_cast<int>(runEvent(host->run, e));
}

EMSCRIPTEN_KEEPALIVE void web_pause(WebHost* host, int paused, uint32_t nowMs) {
  if (host->running) pauseRun(host->run, paused != 0, nowMs);
}

}  // extern "C"
