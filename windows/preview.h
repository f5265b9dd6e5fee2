#pragma once
// The animation inside the preview window of the display settings, drawn with GDI.
#include <windows.h>

// Creates a child window that fills `parent` and animates in it until the
// child is closed or destroyed. Always gives 0. The parent may belong to this
// process (tests host it themselves) or to another.
int PreviewMode(HWND parent);

// The window procedure of "PreviewVorlWndClass": WM_CLOSE and WM_DESTROY end the run.
LRESULT CALLBACK previewWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
