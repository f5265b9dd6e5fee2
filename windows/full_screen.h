#pragma once
// The saver proper: an exclusive 8-bit display mode (the other monitors covered
// in black) or, with DesktopResolution, every monitor at its own resolution; a
// render thread, the end on user input and the password check with a new run
// after a refusal.
#include <windows.h>

#include <cstdint>

#include "core/saver_run.h"
#include "core/saver_settings.h"
#include "windows/desktop_mode.h"
#include "windows/desktop_render.h"
#include "windows/full_screen_display.h"
#include "windows/full_screen_render.h"
#include "windows/monitor_covers.h"
#include "windows/password_hooks.h"
#include "windows/render_thread.h"
#include "windows/scaled_classic.h"

// What a window of "VorlWndClass" reaches through GWLP_USERDATA (its
// CreateWindow parameter): the run its input goes to, and the covers the
// activation may pass to without ending it (null: none). A window without a
// record leaves every message to DefWindowProc.
struct FullScreenWindowRecord {
  SaverRun* run = nullptr;
  const MonitorCovers* covers = nullptr;
};

// One full-screen mode: what the caller gives (the module, the settings, the
// number F12's next file starts from) and what the mode makes and releases
// again, pass by pass (the caller may watch it from another thread while the
// mode runs; tests do).
struct FullScreenSession {
  HINSTANCE instance = nullptr;
  const SaverSettings* settings = nullptr;
  uint32_t snapshotCounter = 0;  // goes on from pass to pass

  HWND mainWindow = nullptr;     // the window in front, owner of the password dialog; null when none
  HWND classicWindow = nullptr;  // the window DirectDraw is given
  HWND scaledWindow = nullptr;   // the scaled classic frame's, where the display cannot take the mode
  FullScreenDisplay display;
  MonitorCovers covers;
  DesktopScreens desktop;
  PasswordVerifier verifier;
  SaverRun run;
  RenderThread thread;
  FullScreenWindowRecord windowRecord;
  // The render thread's parameter, one per kind of pass.
  ClassicFrames classicFrames;
  ScaledClassicFrames scaledFrames;
  DesktopFrames desktopFrames;
};

// Runs until a run has ended and the password (where one is in use) was accepted.
// Always gives 0.
int FullScreenMode(FullScreenSession& session);

// The window procedure of "VorlWndClass": a button, a key other than F12,
// WM_CLOSE or deactivation (but for activation moving to another window of its
// class in its thread, or to a monitor cover) end the run (the record's run is
// told, and WM_USER, the end request, is posted); F12 asks the run for a
// snapshot.
LRESULT CALLBACK fullScreenWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
