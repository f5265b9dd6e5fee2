// The functions the page's script calls (Module._web_...). Each takes the host
// the script made with web_create; the script keeps it, nothing here is
// process-wide. Times come from the page: nowMs its 32-bit millisecond counter
// (the seed plus the time since the run started), nowUs performance.now() in
// microseconds.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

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

// The frame of nowMs with the explorer's overlay; the canvas's RGBA bytes,
// width * height * 4 of them.
EMSCRIPTEN_KEEPALIVE const uint32_t* web_draw(WebHost* host, uint32_t nowMs, double nowUs) {
  return drawWebFrame(*host, nowMs, static_cast<uint64_t>(nowUs));
}

// The frame last drawn without the overlay (what F12's picture holds).
EMSCRIPTEN_KEEPALIVE const uint32_t* web_frame_pixels(WebHost* host) { return host->rgba.data(); }

// Whether the next frame would be the same as the last until an event comes.
EMSCRIPTEN_KEEPALIVE int web_still(WebHost* host, uint32_t nowMs) { return webFramesStill(*host, nowMs) ? 1 : 0; }

// Counts the changes the explorer made to the state (the fragment to write again).
EMSCRIPTEN_KEEPALIVE uint32_t web_state_version(WebHost* host) { return host->stateVersion; }

// The saver in full screen: the picture alone, no map or text over it.
EMSCRIPTEN_KEEPALIVE void web_overlay_hidden(WebHost* host, int hidden) { host->overlayHidden = hidden != 0; }

// The rectangle the screen is drawn with: xMin, xMax, yMin, yMax for i 0..3.
EMSCRIPTEN_KEEPALIVE double web_view(WebHost* host, int i) {
  const ViewWindow& v = host->screen.engine.view;
  const double r[4] = {v.xMin, v.xMax, v.yMin, v.yMax};
  return i >= 0 && i < 4 ? r[i] : 0;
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
// the pointer in canvas pixels), through the explorer; the RunAnswer.
EMSCRIPTEN_KEEPALIVE int web_event(WebHost* host, int kind, int key, int button, int x, int y, int wheel,
                                   uint32_t nowMs) {
  RunEvent e;
  e.kind = static_cast<RunEventKind>(kind);
  e.key = static_cast<RunKey>(key);
  e.button = static_cast<uint32_t>(button);
  e.x = x;
  e.y = y;
  e.wheel = wheel;
  return static_cast<int>(webEvent(*host, e, nowMs));
}

// The settings window, over the picture: opened on the state's settings at
// width x height canvas pixels, each logical pixel scale x scale of them.
EMSCRIPTEN_KEEPALIVE void web_ui_open(WebHost* host, uint32_t width, uint32_t height, int32_t scale) {
  host->settingsWindow = std::make_unique<WebSettingsWindow>();
  openWebSettings(*host->settingsWindow, host->state.settings, width, height, scale);
}

EMSCRIPTEN_KEEPALIVE void web_ui_close(WebHost* host) { host->settingsWindow.reset(); }

EMSCRIPTEN_KEEPALIVE void web_ui_resize(WebHost* host, uint32_t width, uint32_t height, int32_t scale) {
  if (host->settingsWindow) resizeWebSettings(*host->settingsWindow, width, height, scale);
}

// The smallest canvas it fits (which 0: width, 1: height) and the size it looks best at (2, 3).
EMSCRIPTEN_KEEPALIVE uint32_t web_ui_size(int32_t scale, int which) {
  const UiSize least = uiMinimumSize(scale), best = uiPreferredSize(scale);
  const uint32_t sizes[4] = {least.width, least.height, best.width, best.height};
  return which >= 0 && which < 4 ? sizes[which] : 0;
}

// A pointer event of the window's canvas: kind 0 press, 1 release, 2 motion
// (held: the buttons held, as uiButtonBit), timeMs for double-clicks.
EMSCRIPTEN_KEEPALIVE void web_ui_pointer(WebHost* host, int kind, int32_t x, int32_t y, uint32_t button,
                                         uint32_t held, uint32_t timeMs) {
  if (!host->settingsWindow) return;
  SettingsWindow& w = host->settingsWindow->window;
  const UiButton b = button >= 1 && button <= 3 ? static_cast<UiButton>(button) : UiLeftButton;
  if (kind == 0) uiPointerDown(w, x, y, b, timeMs);
  if (kind == 1) uiPointerUp(w, x, y, b);
  if (kind == 2) uiPointerMotion(w, x, y, held);
}

// A key (UiKey), its modifiers (UiModifier bits) and the text it types.
EMSCRIPTEN_KEEPALIVE void web_ui_key(WebHost* host, int key, uint32_t modifiers, const char* text) {
  if (host->settingsWindow) uiKey(host->settingsWindow->window, static_cast<UiKey>(key), modifiers, text);
}

// The window's RGBA pixels where it changed since the last call, else null.
EMSCRIPTEN_KEEPALIVE const uint32_t* web_ui_draw(WebHost* host) {
  return host->settingsWindow ? drawWebSettings(*host->settingsWindow) : nullptr;
}

// 0: no window, 1: open, 2: closed by Cancel, 3: closed by Save, its
// settings now the page's (the run started again on them).
EMSCRIPTEN_KEEPALIVE int web_ui_state(WebHost* host, uint32_t nowMs, double nowUs) {
  if (!host->settingsWindow) return 0;
  WebSettingsWindow& w = *host->settingsWindow;
  if (!uiWantsClose(w.window)) return 1;
  if (!w.hasSaved) return 2;
  PageState s = host->state;
  s.settings = w.saved;
  w.hasSaved = false;
  return restart(*host, s, nowMs, nowUs) ? 3 : 2;
}

// A gradient file the window saved: its name (then web_ui_download_bytes and
// _size), once; null where there is none.
EMSCRIPTEN_KEEPALIVE const char* web_ui_download(WebHost* host) {
  if (!host->settingsWindow || host->settingsWindow->downloadName.empty()) return nullptr;
  host->text = host->settingsWindow->downloadName;
  host->settingsWindow->downloadName.clear();
  return host->text.c_str();
}
EMSCRIPTEN_KEEPALIVE const uint8_t* web_ui_download_bytes(WebHost* host) {
  return host->settingsWindow ? host->settingsWindow->downloadBytes.data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE uint32_t web_ui_download_size(WebHost* host) {
  return host->settingsWindow ? static_cast<uint32_t>(host->settingsWindow->downloadBytes.size()) : 0;
}

// Where a part of the window is, in its canvas pixels (x, y, width, height),
// for the tests: 0 the Colors editor, 1 the chooser's #rrggbb field, 2 its OK,
// 3 its Cancel, 4 the window's Save, 5 its Cancel; all 0 where not shown.
EMSCRIPTEN_KEEPALIVE const int32_t* web_ui_where(WebHost* host, int what) {
  std::fill(std::begin(host->where), std::end(host->where), 0);
  if (!host->settingsWindow) return host->where;
  const SettingsWindow& w = host->settingsWindow->window;
  Rect r{};
  const ChooserPart parts[3] = {ChooserPart::Hex, ChooserPart::Ok, ChooserPart::Cancel};
  if (what == 0) {
    if (const Widget* e = findWidget(w, WidgetKind::Editor)) r = e->rect;
  } else if (what >= 1 && what <= 3) {
    if (w.chooser.open) r = chooserPartRect(w.chooser, parts[what - 1]);
  } else if (what == 4 || what == 5) {
    if (const Widget* b = findWidget(w, WidgetKind::Button, 0, what == 4 ? WindowAction::Save : WindowAction::Cancel)) {
      r = b->rect;
    }
  }
  const int32_t s = w.scale;
  host->where[0] = r.x * s;
  host->where[1] = r.y * s;
  host->where[2] = r.w * s;
  host->where[3] = r.h * s;
  return host->where;
}

}  // extern "C"
