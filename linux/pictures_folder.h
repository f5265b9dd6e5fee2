#pragma once
// Where F12 puts its files: $XDG_PICTURES_DIR/Vorlith, the pictures folder
// taken from the environment, else from xdg-user-dirs' user-dirs.dirs, else
// ~/Pictures.
#include <string>

// The XDG_PICTURES_DIR entry of a user-dirs.dirs text, "$HOME/..." or an
// absolute path in double quotes, with `home` put in for $HOME; the last such
// line counts. Empty when the text has none.
std::string picturesDirFromUserDirs(const std::string& text, const std::string& home);

// The snapshot folder from the three variables (null when unset): an absolute
// $XDG_PICTURES_DIR, else the entry of ${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs,
// else $HOME/Pictures; with /Vorlith after it. Empty when there is no home.
std::string snapshotFolder(const char* xdgPicturesDir, const char* xdgConfigHome, const char* home);

