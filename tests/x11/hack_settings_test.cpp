// The settings a run draws with: the settings file where it exists, else the
// defaults; the command line over them; the gradient by name or from a
// regular file of at most 64 KiB, as a record or as text.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "posix/settings_file_store.h"
#include "core/settings_store.h"
#include "linux/hack_settings.h"

namespace {

class HackSettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::TempDir() + "vorlith-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(root_.data()), nullptr);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string saveFile(const SaverSettings& s) {
    SettingsFile file;
    file.path = root_ + "/config/vorlith/settings.bin";
    saveSettings(s, fileSettingsStore(file));
    return file.path;
  }
  std::string writeBytes(const std::string& name, const std::string& bytes) {
    const std::string path = root_ + "/" + name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string root_;
};

Gradient sample() {
  Gradient g = defaultGradient();
  g.startColor = 0x102030;
  g.endColor = 0xF0E0D0;
  g.stopCount = 1;
  g.stops[0] = {0xFF0000, 0.5f};
  return g;
}

// The gallery's ember as the saver had to be given it: its 2060-byte record.
Gradient emberRecord() {
  Gradient g = defaultGradient();
  g.interpolation = Sinusoidal;
  g.startColor = 0x000010;
  g.endColor = 0x180810;
  g.stopCount = 5;
  g.stops[0] = {0x3010A0, 0.125f};
  g.stops[1] = {0xE02060, 0.375f};
  g.stops[2] = {0xFFA020, 0.625f};
  g.stops[3] = {0xFFF0A0, 0.875f};
  g.stops[4] = {0xFFFFFF, 0.9375f};
  return g;
}

TEST_F(HackSettingsTest, WithoutAFileTheDefaultsAndNoFolderIsMade) {
  HackOptions o;
  o.zoom = 77;
  SaverSettings s;
  s.model = 1;
  std::string error;
  const std::string path = root_ + "/missing/vorlith/settings.bin";
  ASSERT_TRUE(resolveHackSettings(o, path, s, error)) << error;
  SaverSettings expected;
  expected.zoom = 77;
  EXPECT_EQ(std::memcmp(&s.cols1, &expected.cols1, sizeof s.cols1), 0);
  EXPECT_EQ(s.model, expected.model);
  EXPECT_EQ(s.it, expected.it);
  EXPECT_EQ(s.zoom, 77u);
  EXPECT_EQ(s.s_re, expected.s_re);
  EXPECT_EQ(s.a_im, expected.a_im);
  EXPECT_FALSE(std::filesystem::exists(root_ + "/missing"));
  ASSERT_TRUE(resolveHackSettings(o, "", s, error)) << error;
  EXPECT_EQ(s.model, expected.model);
}

TEST_F(HackSettingsTest, FileGivesWhatNoOptionGives) {
  SaverSettings stored;
  stored.model = 6;
  stored.it = 100;
  stored.zoom = 20;
  stored.s_re = 1;
  stored.s_im = 2;
  stored.a_re = 3;
  stored.a_im = 4;
  stored.cols1 = sample();
  const std::string path = saveFile(stored);

  const struct {
    HackOptions options;
    uint32_t model, it, zoom, s_re, s_im, a_re, a_im;
  } cases[] = {
      {{}, 6, 100, 20, 1, 2, 3, 4},
      {[] {
         HackOptions o;
         o.model = 2;
         o.iterations = 5;
         o.zoom = 0;
         o.reSpeed = 999;
         o.imSpeed = 0;
         o.reAmplitude = 100;
         o.imAmplitude = 0;
         return o;
       }(),
       2, 5, 0, 999, 0, 100, 0},
      {[] {
         HackOptions o;
         o.imAmplitude = 9;
         o.delayUs = 5;  // no setting of the file's
         return o;
       }(),
       6, 100, 20, 1, 2, 3, 9},
  };
  for (const auto& c : cases) {
    SaverSettings s;
    std::string error;
    ASSERT_TRUE(resolveHackSettings(c.options, path, s, error)) << error;
    EXPECT_EQ(s.model, c.model);
    EXPECT_EQ(s.it, c.it);
    EXPECT_EQ(s.zoom, c.zoom);
    EXPECT_EQ(s.s_re, c.s_re);
    EXPECT_EQ(s.s_im, c.s_im);
    EXPECT_EQ(s.a_re, c.a_re);
    EXPECT_EQ(s.a_im, c.a_im);
    const Gradient expected = sample();
    EXPECT_EQ(std::memcmp(&s.cols1, &expected, sizeof expected), 0);
  }
}

TEST_F(HackSettingsTest, GradientFileOverTheSettings) {
  SaverSettings stored;
  stored.cols1 = defaultGradient();
  const std::string path = saveFile(stored);
  const Gradient g = sample();
  const std::string record(reinterpret_cast<const char*>(&g), sizeof g);

  // The same gradient as a record, as text and, for ember, by name.
  const struct {
    std::string gradient;
    Gradient expected;
  } good[] = {
      {writeBytes("good.gradient", record), g},
      {writeBytes("good.txt", "start #102030\nend #f0e0d0\n0.5 #FF0000\n"), g},
      {"ember", emberRecord()},
  };
  for (const auto& c : good) {
    HackOptions o;
    o.gradientFile = c.gradient;
    SaverSettings s;
    std::string error;
    ASSERT_TRUE(resolveHackSettings(o, path, s, error)) << c.gradient << ": " << error;
    EXPECT_EQ(std::memcmp(&s.cols1, &c.expected, sizeof c.expected), 0) << c.gradient;
  }

  // A named pipe no one writes to: the saver must refuse it, not wait.
  const std::string fifo = root_ + "/pipe.gradient";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  SaverSettings s;
  std::string error;

  const struct {
    std::string file;
    std::string error;
  } bad[] = {
      {writeBytes("short.gradient", record.substr(1)), "short.gradient: holds 2059 bytes, zero bytes among them"},
      {writeBytes("long.gradient", record + "x"), "long.gradient: holds 2061 bytes, zero bytes among them"},
      {writeBytes("empty.gradient", ""), "empty.gradient: empty"},
      {writeBytes("typo.gradient", "start #000000\nend #ffffff\n0.5 #ff000\n"),
       "typo.gradient: line 3: bad color '#ff000' (expected #rrggbb)"},
      {writeBytes("huge.gradient", std::string(65537, '#')), "huge.gradient is longer than 65536 bytes"},
      {root_ + "/none.gradient", "cannot read gradient file " + root_ + "/none.gradient: No such file or directory"},
      {root_, "cannot read gradient file " + root_ + ": not a regular file"},
      {fifo, "cannot read gradient file " + fifo + ": not a regular file"},
      {"embers", "no gradient preset or file named embers (presets: mono, ember,"},
  };
  for (const auto& b : bad) {
    HackOptions wrong;
    wrong.gradientFile = b.file;
    EXPECT_FALSE(resolveHackSettings(wrong, path, s, error)) << b.file;
    EXPECT_NE(error.find(b.error), std::string::npos) << error;
  }
}

}  // namespace
