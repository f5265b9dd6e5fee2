#pragma once
// What the settings window's files share among themselves; hosts use
// settings_window.h.
#include "ui/settings_window.h"

void layoutWindow(SettingsWindow& w);

// The editor model in the window: its platform, its start on a gradient, and
// the calls that may ask for a color.
void openEditorOn(SettingsWindow& w, const Gradient& gradient);
void startEditorCall(SettingsWindow& w, EditorCall call, uint16_t x, uint16_t y);
// The chooser was closed: the pending call runs again with that answer too.
void chooserClosed(SettingsWindow& w);

// The window's buttons, and the one-line message under the gradient's controls.
void runAction(SettingsWindow& w, const Widget& widget);
void showMessage(SettingsWindow& w, std::string text, bool error);
