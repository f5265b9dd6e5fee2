#pragma once
// What the settings window asks of a Linux host beside its window: gradient
// text files read with the bounded reader and replaced whole, and Save into
// this user's settings file (written atomically), which both Linux savers read.
#include "ui/settings_window.h"

// The window's file table over the POSIX files.
UiFiles posixUiFiles();

// A host record whose Save writes $XDG_CONFIG_HOME/vorlith/settings.bin (or
// ~/.config/...); `context` is left null.
SettingsWindowHost settingsFileWindowHost();
