#pragma once
// A settings window driven as a host drives it: events in canvas pixels, a
// canvas of the window's size, a host that records what was saved and keeps
// its files in memory.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/settings_window.h"

struct FakeHost {
  std::vector<SaverSettings> saved;
  bool refuseSave = false;
  std::map<std::string, std::vector<uint8_t>> files;
};

inline SettingsWindowHost fakeHost(FakeHost& h) {
  SettingsWindowHost host{};
  host.context = &h;
  host.files.context = &h;
  host.files.read = [](void* c, const char* path, size_t limit, std::vector<uint8_t>& bytes, std::string& why) {
    auto& files = static_cast<FakeHost*>(c)->files;
    const auto it = files.find(path);
    if (it == files.end()) {
      why = "No such file or directory";
      return false;
    }
    if (it->second.size() > limit) {
      why = "too long";
      return false;
    }
    bytes = it->second;
    return true;
  };
  host.files.write = [](void* c, const char* path, const uint8_t* bytes, size_t size, std::string&) {
    static_cast<FakeHost*>(c)->files[path] = std::vector<uint8_t>(bytes, bytes + size);
    return true;
  };
  host.saveSettings = [](void* c, const SaverSettings& s, std::string& why) {
    auto& h = *static_cast<FakeHost*>(c);
    if (h.refuseSave) {
      why = "Permission denied";
      return false;
    }
    h.saved.push_back(s);
    return true;
  };
  return host;
}

struct WindowFixture {
  FakeHost recorder;
  SettingsWindow window;
  std::vector<uint32_t> pixels;
  Canvas canvas{};
  uint32_t clock = 10000;  // milliseconds; each click moves it on past a double-click

  explicit WindowFixture(const SaverSettings& s = SaverSettings{}, uint32_t width = 920, uint32_t height = 480,
                         int32_t scale = 1) {
    uiOpen(window, s, fakeHost(recorder), width * scale, height * scale, scale);
    pixels.assign(static_cast<size_t>(width) * scale * height * scale, 0);
    canvas = Canvas{pixels.data(), width * static_cast<uint32_t>(scale), height * static_cast<uint32_t>(scale),
                    width * static_cast<uint32_t>(scale)};
    uiDraw(window, canvas);
  }

  int32_t scale() const { return window.scale; }
  // Logical to canvas pixels, at the middle of the logical pixel.
  int32_t px(int32_t v) const { return v * scale() + scale() / 2; }

  void press(int32_t x, int32_t y) { uiPointerDown(window, px(x), px(y), UiLeftButton, clock); }
  void releaseAt(int32_t x, int32_t y) { uiPointerUp(window, px(x), px(y), UiLeftButton); }
  void moveHeld(int32_t x, int32_t y) { uiPointerMotion(window, px(x), px(y), uiButtonBit(UiLeftButton)); }
  void click(int32_t x, int32_t y) {
    press(x, y);
    releaseAt(x, y);
    clock += 2000;
    uiDraw(window, canvas);
  }
  void doubleClick(int32_t x, int32_t y) {
    press(x, y);
    releaseAt(x, y);
    clock += 100;
    press(x, y);
    releaseAt(x, y);
    clock += 2000;
  }
  void clickCentre(const Rect& r) { click(r.x + r.w / 2, r.y + r.h / 2); }
  void clickWidget(WidgetKind kind, int index = 0, WindowAction action = WindowAction::None) {
    clickCentre(findWidget(window, kind, index, action)->rect);
  }
  void key(UiKey k, std::string_view text = {}, uint32_t modifiers = 0) { uiKey(window, k, modifiers, text); }
  void type(std::string_view text) {
    for (char c : text) key(UiKey::Other, std::string_view(&c, 1));
  }
  // Where the editor's own point (x, y) is in the window.
  Rect editorRect() const { return findWidget(window, WidgetKind::Editor)->rect; }
  int32_t editorX(int32_t x) const { return editorRect().x + x; }
  int32_t editorY(int32_t y) const { return editorRect().y + y; }
  // The chooser's answer: a color typed as hex and OK, or Cancel.
  void chooseColor(uint32_t color) {
    focusChooserPart(ChooserPart::Hex);
    key(UiKey::End);
    for (int i = 0; i < 8; ++i) key(UiKey::Backspace);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06x", color & 0xFFFFFF);
    type(hex);
    clickCentre(chooserPartRect(window.chooser, ChooserPart::Ok));
  }
  void cancelColor() { clickCentre(chooserPartRect(window.chooser, ChooserPart::Cancel)); }
  void focusChooserPart(ChooserPart part) {
    for (int i = 0; i < 12 && window.chooser.focus != part; ++i) key(UiKey::Tab);
  }
};
