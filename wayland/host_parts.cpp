#include "wayland/host_parts.h"

#include <cstdlib>

#include "core/engine_params.h"
#include "core/palette_table.h"
#include "core/posix_files.h"
#include "x11/hack_settings.h"
#include "x11/pictures_folder.h"
#include "x11/snapshot_files.h"

bool sharedOptionTakesValue(const std::string& name) {
  return name == "gradient" || name == "window-id" || findNumericOption(name) != nullptr;
}

bool isX11OnlyOption(const std::string& name) { return name == "root" || name == "window-id"; }

bool parseSharedOptions(const std::vector<const char*>& args, SharedOptions& options, std::string& error) {
  return parseHackOptions(static_cast<int>(args.size()), args.data(), options, error);
}

bool resolveSettings(const SharedOptions& options, SaverSettings& settings, std::string& error) {
  return resolveHackSettings(options, userSettingsPath(), settings, error);
}

uint32_t renderThreadCount(const SharedOptions& options, uint32_t cores) { return renderThreads(options, cores); }

ParameterPath startAnimation(const SaverSettings& settings, uint32_t nowMs) {
  // The speeds and amplitudes come from the settings, whatever the size.
  ParameterPath path = setupView(engineParamsFrom(settings, ViewShape::Fit), 4, 3).path;
  seedParameterPath(path, nowMs);
  return path;
}

JuliaParameter animationC(const ParameterPath& path, uint32_t nowMs) { return parameterAt(path, nowMs - path.startMs); }

uint64_t nextFrameDueUs(uint64_t lastUs, uint32_t delayUs) { return lastUs + delayUs; }

void framePalette(const SaverSettings& settings, uint32_t palette[256]) {
  buildPaletteTable(palette, settings.it, settings.cols1);
}

std::string snapshotFolderOfUser() {
  return snapshotFolder(std::getenv("XDG_PICTURES_DIR"), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

bool saveFrameFiles(const std::string& folder, const SaverSettings& settings, const FrameOnScreen& frame,
                    std::string& message) {
  if (folder.empty() || !makeFolders(folder, 0777)) {
    message = "cannot make the snapshot folder " + (folder.empty() ? std::string("(no home folder)") : folder);
    return false;
  }
  const EngineState& engine = *frame.engine;
  const ShownFrame shown{frame.c.re,     frame.c.im,   engine.view,   settings.model, settings.it,
                         &settings.cols1, frame.indices, engine.width, engine.height,  frame.pitch,
                         frame.palette};
  SavedSnapshot saved;
  if (!saveSnapshotFiles(folder, shown, saved, message)) return false;
  message = "saved " + saved.snapshotPath + " and " + saved.picturePath;
  return true;
}
