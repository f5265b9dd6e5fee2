#include "windows/render_thread.h"

#include <float.h>

#include "windows/render_context.h"

void startRenderThread(LPTHREAD_START_ROUTINE body) {
  renderContext.stopRequested = 0;
  renderContext.renderThread = CreateThread(nullptr, 0, body, nullptr, 0, nullptr);
}

void stopRenderThread() {
  renderContext.stopRequested = 1;
  if (renderContext.renderThread) {
    WaitForSingleObject(renderContext.renderThread, INFINITE);
    CloseHandle(renderContext.renderThread);
  }
  renderContext.renderThread = nullptr;
}

bool renderStopRequested() { return renderContext.stopRequested.load() != 0; }

void useProcessFloatingPoint() { _controlfp(_PC_53, _MCW_PC); }
