#pragma once
// The full-screen render thread: render, copy into the back buffer, flip, snapshot.
#include <windows.h>

// Thread body; uses the surfaces and palette of renderContext, which the main
// thread creates before it starts and releases after it has ended.
DWORD WINAPI fullScreenRenderThread(void* unused);
