// Any bytes as the settings file: through the decoder, then as the file of a
// settings store that loadSettings reads, so damaged values reach the loader
// the way they would at the saver's start.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/model_info.h"
#include "posix/settings_file_store.h"
#include "core/settings_store.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// One private folder for the whole run, removed when the run ends normally.
struct StoreFolder {
  std::string path;
  StoreFolder() {
    const char* base = std::getenv("TMPDIR");
    path = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/vorlith-fuzz-XXXXXX";
    check(::mkdtemp(path.data()) != nullptr, "a temporary folder can be made");
  }
  ~StoreFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::string& storePath() {
  static const StoreFolder folder;
  static const std::string path = folder.path + "/vorlith/settings.bin";
  return path;
}

void writeStoreFile(const uint8_t* data, size_t size) {
  std::filesystem::create_directories(std::filesystem::path(storePath()).parent_path());
  std::ofstream out(storePath(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  check(out.good(), "the store's file can be written");
}

bool sameSettings(const SaverSettings& a, const SaverSettings& b) {
  return a.res == b.res && a.it == b.it && a.s_re == b.s_re && a.s_im == b.s_im && a.a_re == b.a_re &&
         a.a_im == b.a_im && a.model == b.model && a.trip == b.trip && a.zoom == b.zoom &&
         std::memcmp(&a.cols1, &b.cols1, sizeof a.cols1) == 0 && std::memcmp(a.ccols, b.ccols, sizeof a.ccols) == 0;
}

// What a load from a store without values gives.
SaverSettings emptyStoreSettings() {
  SaverSettings s;
  for (uint32_t& c : s.ccols) c = 0x00FFFFFF;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  std::vector<SettingsFileValue> values;
  const bool decoded = decodeSettingsFile(bytes, values);
  if (!decoded) check(values.empty(), "a refused file gives no values");
  for (const SettingsFileValue& value : values) {
    check(!value.name.empty() && value.name.size() <= 255, "every value has a name of 1..255 bytes");
  }

  writeStoreFile(data, size);
  SettingsFile file;
  file.path = storePath();
  SaverSettings s;
  loadSettings(s, fileSettingsStore(file));
  check(s.res < ResolutionCount || s.res == DesktopResolution, "the resolution is a row of the table or the desktop");
  check(s.model < ModelCount, "the model is a row of the table");
  check(!file.isOpen && file.values.empty(), "the store is closed after the load");
  if (!decoded) check(sameSettings(s, emptyStoreSettings()), "a damaged file loads as an empty store");
  return 0;
}
