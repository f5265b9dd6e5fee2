#pragma once
// The editor's platform requests carried out on the editor dialog.
#include "gradient/colors_editor.h"

EditorPlatform dialogRequests(ColorsEditor& editor);
