// The built-in gradients: each reads and writes back as it reads, the names
// follow the rule that tells a name from a path, and ember is the gallery's
// record byte for byte. And which files are read as records, which as text.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "gradient/gradient_file.h"
#include "gradient/gradient_input.h"
#include "gradient/gradient_presets.h"
#include "gradient/gradient_text.h"
#include "tests/core/gradient_test_support.h"

namespace {

std::vector<uint8_t> recordBytes(const Gradient& g) {
  std::vector<uint8_t> bytes(sizeof(Gradient));
  writeGradientRecord(g, bytes.data());
  return bytes;
}

// tools/make-gallery.sh spelled the ember record out in these bytes before it
// used the preset; docs/gallery was made from them.
std::vector<uint8_t> galleryEmberRecord() {
  const uint8_t head[] = {
      0x05, 0x00, 0x01, 0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x08, 0x18, 0x00,  //
      0xa0, 0x10, 0x30, 0x00, 0x00, 0x00, 0x00, 0x3e,                          // 0.125
      0x60, 0x20, 0xe0, 0x00, 0x00, 0x00, 0xc0, 0x3e,                          // 0.375
      0x20, 0xa0, 0xff, 0x00, 0x00, 0x00, 0x20, 0x3f,                          // 0.625
      0xa0, 0xf0, 0xff, 0x00, 0x00, 0x00, 0x60, 0x3f,                          // 0.875
      0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x70, 0x3f,                          // 0.9375
  };
  std::vector<uint8_t> bytes(sizeof(Gradient), 0);
  std::memcpy(bytes.data(), head, sizeof head);
  return bytes;
}

bool presetGradient(const char* name, Gradient& g, std::string& error) {
  const GradientPreset* preset = presetNamedBy(name);
  if (preset == nullptr) {
    error = "no preset";
    return false;
  }
  return parseGradientText(preset->text, g, error);
}

TEST(GradientPresets, EachReadsAndWritesBackTheSame) {
  ASSERT_GE(gradientPresetCount, 6u);
  std::set<std::string> names;
  for (size_t i = 0; i < gradientPresetCount; ++i) {
    const GradientPreset& preset = gradientPresets[i];
    SCOPED_TRACE(preset.name);
    EXPECT_TRUE(names.insert(preset.name).second) << "twice";
    EXPECT_EQ(presetNamedBy(preset.name), &preset);
    Gradient g;
    std::string error;
    ASSERT_TRUE(parseGradientText(preset.text, g, error)) << error;
    std::string text, why;
    ASSERT_TRUE(formatGradientText(g, text, why)) << why;
    Gradient again;
    ASSERT_TRUE(parseGradientText(text, again, error)) << error;
    EXPECT_EQ(recordBytes(again), recordBytes(g));
    // A preset says what it is.
    EXPECT_EQ(std::string(preset.text).rfind(std::string("# ") + preset.name + ": ", 0), 0u);
  }
  for (const char* name : {"mono", "ember", "ice", "ocean", "forest", "sunset", "neon"}) {
    EXPECT_EQ(names.count(name), 1u) << name;
  }
}

TEST(GradientPresets, EmberIsTheGallerysRecord) {
  Gradient ember;
  std::string error;
  ASSERT_TRUE(presetGradient("ember", ember, error)) << error;
  EXPECT_EQ(recordBytes(ember), galleryEmberRecord());
}

TEST(GradientPresets, MonoIsTheDefault) {
  Gradient mono;
  std::string error;
  ASSERT_TRUE(presetGradient("mono", mono, error)) << error;
  EXPECT_EQ(recordBytes(mono), recordBytes(defaultGradient()));
}

TEST(GradientPresets, ANameWithADotOrASlashIsAPath) {
  const struct {
    const char* argument;
    const char* preset;  // null: a path
  } cases[] = {
      {"ember", "ember"},       {"neon", "neon"},     {"ember.gradient", nullptr}, {"./ember", nullptr},
      {"presets/ember", nullptr}, {"/ember", nullptr}, {"ember/", nullptr},         {".ember", nullptr},
      {"Ember", nullptr},       {"embers", nullptr},  {"embe", nullptr},           {"", nullptr},
      {"ember ", nullptr},
  };
  for (const auto& c : cases) {
    const GradientPreset* preset = presetNamedBy(c.argument);
    if (c.preset == nullptr) {
      EXPECT_EQ(preset, nullptr) << c.argument;
    } else {
      ASSERT_NE(preset, nullptr) << c.argument;
      EXPECT_STREQ(preset->name, c.preset);
    }
  }
  EXPECT_EQ(presetNames().rfind("mono, ember, ", 0), 0u) << presetNames();
}

struct FileCase {
  const char* what;
  std::vector<uint8_t> bytes;
  bool read;
  std::string why;  // when refused
};

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Text padded with a comment to `size` bytes.
std::vector<uint8_t> textOfSize(size_t size) {
  std::string text = "start #102030\nend #405060\n# ";
  text.resize(size - 1, 'x');
  return bytesOf(text + "\n");
}

TEST(GradientFileInput, A2060ByteFileWithAZeroByteIsARecordAnythingElseText) {
  std::vector<uint8_t> damaged(sizeof(Gradient), 0xFF);
  damaged[7] = 0;  // one zero byte is enough: kept as stored, for the color tables to mend
  const FileCase cases[] = {
      {"a record", galleryEmberRecord(), true, ""},
      {"a damaged record", damaged, true, ""},
      {"text of exactly 2060 bytes", textOfSize(sizeof(Gradient)), true, ""},
      {"text of 2059 bytes", textOfSize(sizeof(Gradient) - 1), true, ""},
      {"a record cut short", [] {
         std::vector<uint8_t> b = galleryEmberRecord();
         b.pop_back();
         return b;
       }(),
       false,
       "holds 2059 bytes, zero bytes among them: neither a gradient record (2060 bytes) nor gradient text"},
      {"a record and more", [] {
         std::vector<uint8_t> b = galleryEmberRecord();
         b.push_back('\n');
         return b;
       }(),
       false, "holds 2061 bytes, zero bytes among them: neither a gradient record (2060 bytes) nor gradient text"},
      {"nothing", {}, false, "empty (expected a 2060-byte gradient record or gradient text)"},
      {"2060 bytes of no text", std::vector<uint8_t>(sizeof(Gradient), 0xFF), false,
       "line 1: expected 'start', 'end', 'interpolation' or a stop like '0.4 #2040c0', found '" + [] {
         std::string escaped;
         for (int i = 0; i < 24; ++i) escaped += "\\xff";
         return escaped;
       }() + "...'"},
      {"text with a fault", bytesOf("start #102030\nend #4050\n"), false,
       "line 2: bad color '#4050' (expected #rrggbb)"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    Gradient g = defaultGradient();
    std::string why;
    EXPECT_EQ(readGradientFile(c.bytes.data(), c.bytes.size(), g, why), c.read) << why;
    if (!c.read) {
      EXPECT_EQ(why, c.why);
      EXPECT_EQ(recordBytes(g), recordBytes(defaultGradient()));
    } else if (c.bytes.size() == sizeof(Gradient) && c.bytes[0] != 's') {
      EXPECT_EQ(recordBytes(g), c.bytes);
    } else {
      EXPECT_EQ(recordBytes(g), recordBytes(makeGradient(0x102030, 0x405060, Linear)));
    }
  }
}

}  // namespace
