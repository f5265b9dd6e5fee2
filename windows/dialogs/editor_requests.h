#pragma once
// The editor's platform requests carried out on the editor dialog.
#include "gradient/colors_editor.h"
#include "windows/dialogs/colors_dialog.h"

EditorPlatform dialogRequests(ColorsDialogRecord& record);
