// Moves SaverSettings to and from a SettingsStore: value names, widths, the
// read and write orders and the corrections made on load.
#include <bit>
#include <cstring>

#include "core/settings_store.h"
#include "core/settings_table.h"

static_assert(std::endian::native == std::endian::little,
              "cols1 and ccols are moved as the raw little-endian bytes of their records");
static_assert(DesktopResolution == ResolutionCount, "the desktop value follows the last row of the table");
// The order of reads: res, it, s_re, s_im, a_re, a_im, model, trip, zoom.

namespace {

constexpr uint32_t White = 0x00FFFFFF;

// Reads up to `width` bytes into the low-order bytes of the field; the other
// bytes keep what the field held. A missing or longer value changes nothing.
bool readNumber(const SettingsStore& store, const char* name, uint32_t width, uint32_t& field) {
  uint8_t bytes[4] = {};
  uint32_t length = 0;
  if (!store.read(store.context, name, bytes, width, &length) || length > width) return false;
  for (uint32_t k = 0; k < length; ++k) {
    const uint32_t shift = 8 * k;
    field = (field & ~(0xFFu << shift)) | (static_cast<uint32_t>(bytes[k]) << shift);
  }
  return true;
}

bool readRaw(const SettingsStore& store, const char* name, void* record, uint32_t size) {
  uint8_t bytes[sizeof(Gradient)];
  static_assert(sizeof(bytes) >= sizeof(SaverSettings::ccols));
  uint32_t length = 0;
  if (!store.read(store.context, name, bytes, size, &length) || length > size) return false;
  std::memcpy(record, bytes, length);
  return true;
}

void writeNumber(const SettingsStore& store, const char* name, uint32_t width, uint32_t value) {
  uint8_t bytes[4];
  for (uint32_t k = 0; k < width; ++k) bytes[k] = static_cast<uint8_t>(value >> (8 * k));
  store.write(store.context, name, bytes, width);
}

}  // namespace

void loadSettings(SaverSettings& s, const SettingsStore& store) {
  s = SaverSettings{};
  store.open(store.context);

  for (const SettingInfo& info : numericSettings) {
    uint32_t value = info.get(s);
    readNumber(store, info.storedName, info.width, value);
    // A row past the table or a model past the eighth has its fallback.
    if (value > info.loadHigh) value = info.loadFallback;
    info.set(s, value);
  }
  readRaw(store, "cols1", &s.cols1, sizeof s.cols1);
  // The color chooser shows white custom colors until the user has some.
  if (!readRaw(store, "ccols", s.ccols, sizeof s.ccols)) {
    for (uint32_t& c : s.ccols) c = White;
  }

  store.close(store.context);
}

void saveSettings(const SaverSettings& s, const SettingsStore& store) {
  store.open(store.context);
  for (uint8_t k : settingsWriteOrder) {
    const SettingInfo& info = numericSettings[k];
    writeNumber(store, info.storedName, info.width, info.get(s));
  }
  store.write(store.context, "cols1", &s.cols1, sizeof s.cols1);
  store.write(store.context, "ccols", s.ccols, sizeof s.ccols);
  store.close(store.context);
}
