#pragma once
// The animation inside the preview window of the display settings, drawn with GDI.
#include <windows.h>

#include "core/saver_run.h"
#include "core/saver_settings.h"
#include "windows/preview_render.h"
#include "windows/render_thread.h"

// One preview: what the caller gives (the module, the settings) and what the
// mode makes and releases again (the caller may watch it from another thread
// while the mode runs; tests do).
struct PreviewSession {
  HINSTANCE instance = nullptr;
  const SaverSettings* settings = nullptr;
  HWND window = nullptr;  // the preview's child window; null when none
  SaverRun run;
  RenderThread thread;
  PreviewFrames frames;  // the render thread's parameter
};

// Creates a child window that fills `parent` and animates in it until the
// child is closed or destroyed. Always gives 0. The parent may belong to this
// process (tests host it themselves) or to another.
int PreviewMode(PreviewSession& session, HWND parent);

// The window procedure of "PreviewVorlWndClass": WM_CLOSE and WM_DESTROY end the run.
LRESULT CALLBACK previewWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
