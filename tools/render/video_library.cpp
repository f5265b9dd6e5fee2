#include "tools/render/video_library.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace {

// The folder of the running program, ending in '/'.
bool programFolder(std::string& folder) {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return false;
  folder.assign(path, static_cast<size_t>(length));
  folder.resize(folder.rfind('/') + 1);
  return true;
}

}  // namespace

const VideoModule* loadVideoLibrary(std::string& error) {
  std::string path;
  if (!programFolder(path)) {
    error = "cannot load the video library: the program's own folder is unknown";
    return nullptr;
  }
  path += videoModulePath;
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror names the file that could not be loaded (the object or a library it needs) and why.
    const char* why = ::dlerror();
    error = "cannot load the video library for --video: " + std::string(why != nullptr ? why : path);
    return nullptr;
  }
  using Entry = const VideoModule* (*)();
  const auto entry = reinterpret_cast<Entry>(::dlsym(handle, VideoModuleEntry));
  const VideoModule* module = entry != nullptr ? entry() : nullptr;
  if (module == nullptr || module->version != VideoModuleVersion) {
    // Left loaded: the run ends at once, and unloading would drop what the
    // libraries it brought have allocated from every leak check's view.
    error = "cannot load the video library for --video: " + path + " is not this program's MP4 writer";
    return nullptr;
  }
  return module;
}
