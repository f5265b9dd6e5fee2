#pragma once
// The settings a run of the hack draws with: the settings file that the
// Windows saver's configuration keeps (where it exists, else the defaults),
// then what the command line gives.
#include <string>

#include "core/saver_settings.h"
#include "linux/options.h"

// `settingsPath`: the settings file, empty when there is none to read.
// False with a one-line message when the gradient (a preset or a file) cannot
// be used.
bool resolveHackSettings(const HackOptions& options, const std::string& settingsPath, SaverSettings& s,
                         std::string& error);

// The settings file of this user: $XDG_CONFIG_HOME/vorlith/settings.bin, or
// under $HOME/.config.
std::string userSettingsPath();
