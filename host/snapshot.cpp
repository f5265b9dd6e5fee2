#include "host/snapshot.h"

#include "engine/model_info.h"
#include "engine/view.h"
#include "host/render_context.h"
#include "host/saver_settings.h"
#include "host/snapshot_record.h"

namespace {

bool nameTaken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

}  // namespace

HANDLE createNextSnapshotFile(const char* nameFormat, uint32_t& counter, uint32_t maxNames) {
  char name[1100];  // wsprintfA writes at most 1024 characters
  for (uint32_t tried = 0; tried < maxNames; ++tried) {
    wsprintfA(name, nameFormat, counter++);
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    // No drive, no right to write, a read-only medium: other names fare no better.
    if (!nameTaken(GetLastError())) break;
  }
  return INVALID_HANDLE_VALUE;
}

void writeSnapshot(float cRe, float cIm) {
  HANDLE file = createNextSnapshotFile("c:\\scr%u.kwv", renderContext.snapshotCounter,
                                       SnapshotNamesPerCall);
  if (file == INVALID_HANDLE_VALUE) return;

  uint8_t bytes[SnapshotMaxSize];
  const SnapshotLayout layout = buildSnapshotRecord(bytes, cRe, cIm, modelInfo(settings.model),
                                                    settings.it, engineState.view, settings.cols1);
  for (const SnapshotPiece& piece : layout.pieces) {
    DWORD written = 0;
    WriteFile(file, bytes + piece.offset, piece.length, &written, nullptr);
  }
  CloseHandle(file);
}
