#include "wayland/host_parts.h"

#include <cstdlib>

#include "core/animation.h"
#include "core/engine_params.h"
#include "core/frame_palette.h"
#include "posix/files.h"
#include "linux/hack_settings.h"
#include "linux/pictures_folder.h"
#include "linux/snapshot_files.h"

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
  return startAnimation(setupView(engineParamsFrom(settings, ViewShape::Fit), 4, 3), nowMs);
}

JuliaParameter animationC(const ParameterPath& path, uint32_t nowMs) { return animationAt(path, nowMs); }

uint64_t nextFrameDueUs(uint64_t lastUs, uint32_t delayUs) { return lastUs + delayUs; }

void framePalette(const SaverSettings& settings, uint32_t palette[256]) { framePalette(palette, settings); }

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
  const SnapshotFrame shown{.cRe = frame.c.re,
                            .cIm = frame.c.im,
                            .view = engine.view,
                            .model = settings.model,
                            .it = settings.it,
                            .gradient = &settings.cols1,
                            .pixels = frame.indices,
                            .width = engine.width,
                            .height = engine.height,
                            .pitch = frame.pitch,
                            .bottomUp = false,
                            .palette = frame.palette};
  SavedSnapshot saved;
  if (!saveSnapshotFiles(folder, shown, saved, message)) return false;
  message = "saved " + saved.snapshotPath + " and " + saved.picturePath;
  return true;
}
