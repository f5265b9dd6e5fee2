// The gradient as text: what it reads and the line each fault is named on;
// records written as text and read back to the same 2060 bytes; the records
// whose bytes the text cannot hold, refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gradient/colors_editor.h"
#include "gradient/gradient_file.h"
#include "gradient/gradient_text.h"
#include "tests/core/gradient_test_support.h"

namespace {

std::vector<uint8_t> recordBytes(const Gradient& g) {
  std::vector<uint8_t> bytes(sizeof(Gradient));
  writeGradientRecord(g, bytes.data());
  return bytes;
}

float floatFromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// "start #000000\nend #ffffff\n" and then the lines given.
std::string withColors(const std::string& lines) { return "start #000000\nend #ffffff\n" + lines; }

// Stops at j/256, written exactly as decimals ("0.00390625"), so any
// correct reading gives the same floats.
std::string manyStops(int count) {
  std::string lines;
  for (int j = 0; j < count; ++j) {
    const std::string digits = std::to_string(100000000 + (j % 256) * 390625).substr(1);
    lines += "0." + digits + (j % 2 ? " #0000ff\n" : " #000000\n");
  }
  return withColors(lines);
}

Gradient manyStopsRecord(int count) {
  Gradient g = makeGradient(0x000000, 0xFFFFFF, Linear);
  for (int j = 0; j < count; ++j) g.stops[j] = GradientStop{j % 2 ? 0x0000FFu : 0u, static_cast<float>(j) / 256};
  g.stopCount = static_cast<uint16_t>(count);
  return g;
}

struct GoodText {
  const char* what;
  std::string text;
  Gradient expected;
};

TEST(GradientText, ReadsWhatItShould) {
  const GoodText cases[] = {
      {"start and end are enough", "start #000000\nend #ffffff\n", makeGradient(0x000000, 0xFFFFFF, Linear)},
      {"no newline at the end", "start #102030\nend #405060", makeGradient(0x102030, 0x405060, Linear)},
      {"keywords anywhere, hex in either case", "interpolation sinusoidal\nend #ABCDEF\nstart #0a0B0c\n",
       makeGradient(0x0A0B0C, 0xABCDEF, Sinusoidal)},
      {"interpolation linear said", "start #000000\ninterpolation linear\nend #ffffff\n",
       makeGradient(0x000000, 0xFFFFFF, Linear)},
      {"comments, blank lines, spaces and tabs, CRLF",
       "# a gradient\r\n\r\n  start\t#010203  \r\n\t# indented comment #ffffff\r\nend   #040506\r\n \t \r\n"
       "#0.5 #ff0000 is a comment too\r\n",
       makeGradient(0x010203, 0x040506, Linear)},
      {"a byte-order mark", "\xEF\xBB\xBFstart #000000\nend #ffffff\n", makeGradient(0x000000, 0xFFFFFF, Linear)},
      {"UTF-8 in a comment", "# Glühen, 残り火\nstart #000000\nend #ffffff\n", makeGradient(0x000000, 0xFFFFFF, Linear)},
      {"stops in order, equal positions kept in their order",
       withColors("0 #111111\n0.25 #222222\n0.25 #333333\n1 #444444\n"),
       makeGradient(0x000000, 0xFFFFFF, Linear,
                    {{0x111111, 0.0f}, {0x222222, 0.25f}, {0x333333, 0.25f}, {0x444444, 1.0f}})},
      {"positions in every decimal form", withColors("1e-3 #000001\n0.1 #000002\n2.5E-1 #000003\n.5 #000004\n1.0 #000005\n"),
       makeGradient(0x000000, 0xFFFFFF, Linear,
                    {{1, 1e-3f}, {2, 0.1f}, {3, 0.25f}, {4, 0.5f}, {5, 1.0f}})},
      // Just above the midpoint of 0.5 and the next float; through double it
      // would land on the midpoint and round down to 0.5.
      {"the float nearest the decimal", withColors("0.5000000298023224 #000001\n"),
       makeGradient(0x000000, 0xFFFFFF, Linear, {{1, floatFromBits(0x3F000001)}})},
      {"the smallest float above 0", withColors("1e-45 #000001\n"),
       makeGradient(0x000000, 0xFFFFFF, Linear, {{1, floatFromBits(1)}})},
      {"-0 is kept as it is written", withColors("-0 #000001\n0 #000002\n"),
       makeGradient(0x000000, 0xFFFFFF, Linear, {{1, floatFromBits(0x80000000)}, {2, 0.0f}})},
      {"256 stops", manyStops(256), manyStopsRecord(256)},
  };
  for (const GoodText& c : cases) {
    SCOPED_TRACE(c.what);
    Gradient read;
    std::memset(&read, 0x5A, sizeof read);
    std::string error;
    ASSERT_TRUE(parseGradientText(c.text, read, error)) << error;
    EXPECT_EQ(recordBytes(read), recordBytes(c.expected));
  }
}

struct BadText {
  std::string text;
  std::string error;
};

TEST(GradientText, NamesTheLineAndWhatWasExpected) {
  const std::string start = "start #000000\n";
  const BadText cases[] = {
      {"", "line 1 (end of text): no 'start #rrggbb' line (the color at position 0)"},
      {"# nothing\n\n", "line 3 (end of text): no 'start #rrggbb' line (the color at position 0)"},
      {start, "line 2 (end of text): no 'end #rrggbb' line (the color at position 1)"},
      {"end #ffffff\n0.5 #ff0000", "line 3 (end of text): no 'start #rrggbb' line (the color at position 0)"},
      {"strat #000000\n", "line 1: expected 'start', 'end', 'interpolation' or a stop like '0.4 #2040c0', found 'strat'"},
      {"Start #000000\n", "line 1: expected 'start', 'end', 'interpolation' or a stop like '0.4 #2040c0', found 'Start'"},
      {"a-very-long-word-that-goes-on-and-on #000000\n",
       "line 1: expected 'start', 'end', 'interpolation' or a stop like '0.4 #2040c0', found "
       "'a-very-long-word-that-go...'"},
      {"start #00000\n", "line 1: bad color '#00000' (expected #rrggbb)"},
      {"start #0000000\n", "line 1: bad color '#0000000' (expected #rrggbb)"},
      {"start 000000\n", "line 1: bad color '000000' (expected #rrggbb)"},
      {"start #00000g\n", "line 1: bad color '#00000g' (expected #rrggbb)"},
      {"start 0x000000\n", "line 1: bad color '0x000000' (expected #rrggbb)"},
      {"start\n", "line 1: expected 'start #rrggbb' with one color"},
      {"start #000000 #ffffff\n", "line 1: expected 'start #rrggbb' with one color"},
      {"start #000000 # black\n", "line 1: expected 'start #rrggbb' with one color"},
      {start + "end\n", "line 2: expected 'end #rrggbb' with one color"},
      {start + "end #ffffff\nstart #111111\n", "line 3: a second 'start' line (the first is line 1)"},
      {start + "\r\n\r\nend #ffffff\r\nend #ffffff\r\n", "line 5: a second 'end' line (the first is line 4)"},
      {start + "interpolation linear\ninterpolation sinusoidal\n",
       "line 3: a second 'interpolation' line (the first is line 2)"},
      {start + "interpolation cubic\n", "line 2: bad interpolation 'cubic' (expected linear or sinusoidal)"},
      {start + "interpolation Linear\n", "line 2: bad interpolation 'Linear' (expected linear or sinusoidal)"},
      {start + "interpolation\n", "line 2: expected 'interpolation linear' or 'interpolation sinusoidal'"},
      {start + "interpolation 0\n", "line 2: bad interpolation '0' (expected linear or sinusoidal)"},
      {withColors("1.5 #ff0000\n"), "line 3: bad position '1.5' (expected a number from 0 to 1)"},
      {withColors("1.0000001 #ff0000\n"), "line 3: bad position '1.0000001' (expected a number from 0 to 1)"},
      {withColors("-0.1 #ff0000\n"), "line 3: bad position '-0.1' (expected a number from 0 to 1)"},
      {withColors("+0.5 #ff0000\n"), "line 3: bad position '+0.5' (expected a number from 0 to 1)"},
      {withColors("nan #ff0000\n"), "line 3: expected 'start', 'end', 'interpolation' or a stop like '0.4 #2040c0', found 'nan'"},
      {withColors("-nan #ff0000\n"), "line 3: bad position '-nan' (expected a number from 0 to 1)"},
      {withColors("-inf #ff0000\n"), "line 3: bad position '-inf' (expected a number from 0 to 1)"},
      {withColors("0.5x #ff0000\n"), "line 3: bad position '0.5x' (expected a number from 0 to 1)"},
      {withColors("0,5 #ff0000\n"), "line 3: bad position '0,5' (expected a number from 0 to 1)"},
      {withColors("0x1p-1 #ff0000\n"), "line 3: bad position '0x1p-1' (expected a number from 0 to 1)"},
      {withColors("1e50 #ff0000\n"), "line 3: bad position '1e50' (expected a number from 0 to 1)"},
      {withColors("0.5 #ff000\n"), "line 3: bad color '#ff000' (expected #rrggbb)"},
      {withColors("0.5\n"), "line 3: expected a stop as a position and a color, like '0.4 #2040c0'"},
      {withColors("0.5 #ff0000 #00ff00\n"), "line 3: expected a stop as a position and a color, like '0.4 #2040c0'"},
      {withColors("0.5 #ff0000\n0.25 #00ff00\n"),
       "line 4: position 0.25 is below the previous stop's 0.5 (expected stops in order of position)"},
      {withColors("0 #ff0000\n-0 #ff0000\n1e-45 #00ff00\n0 #00ff00\n"),
       "line 6: position 0 is below the previous stop's 1e-45 (expected stops in order of position)"},
      {manyStops(257), "line 259: more than 256 stops"},
      {"start #000000\x01\n", "line 1: holds the control byte 0x01 (expected plain text)"},
      {start + std::string("# a zero \0 byte\n", 16), "line 2: holds the control byte 0x00 (expected plain text)"},
      {start + "end #ffffff\x7f\n", "line 2: holds the control byte 0x7f (expected plain text)"},
      {"start #000000\rend #ffffff\n", "line 1: holds the control byte 0x0d (expected plain text)"},
  };
  for (const BadText& c : cases) {
    SCOPED_TRACE(c.text);
    Gradient read = makeGradient(0x123456, 0x654321, Sinusoidal, {{0xABCDEF, 0.5f}});
    const std::vector<uint8_t> before = recordBytes(read);
    std::string error;
    EXPECT_FALSE(parseGradientText(c.text, read, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(recordBytes(read), before) << "a refused text changes nothing";
  }
}

// Records as the Colors editor makes them: its positions are those of
// positionFromX, kept sorted; here also any float in 0..1, each boundary and
// long runs of equal positions.
Gradient randomSoundRecord(std::mt19937& random) {
  Gradient g = defaultGradient();
  const int counts[] = {0, 1, 2, 255, 256};
  const int pick = static_cast<int>(random() % 8);
  g.stopCount = static_cast<uint16_t>(pick < 5 ? counts[pick] : random() % 257);
  g.interpolation = static_cast<uint16_t>(random() % 2);
  g.startColor = static_cast<uint32_t>(random() & 0x00FFFFFF);
  g.endColor = static_cast<uint32_t>(random() & 0x00FFFFFF);
  for (int j = 0; j < g.stopCount; ++j) {
    float position = 0.0f;
    switch (random() % 4) {
      case 0: position = positionFromX(static_cast<uint16_t>(random())); break;
      case 1: position = floatFromBits(static_cast<uint32_t>(random() % 0x3F800001u)); break;
      case 2: position = random() % 2 ? 1.0f : 0.0f; break;
      default: position = j > 0 ? g.stops[j - 1].position : 0.5f; break;
    }
    g.stops[j] = GradientStop{static_cast<uint32_t>(random() & 0x00FFFFFF), position};
  }
  std::stable_sort(g.stops, g.stops + g.stopCount,
                   [](const GradientStop& a, const GradientStop& b) { return a.position < b.position; });
  return g;
}

TEST(GradientText, RecordToTextToRecordKeepsEveryByte) {
  std::mt19937 random(20240611);
  for (int i = 0; i < 4000; ++i) {
    const Gradient record = randomSoundRecord(random);
    std::string text, why;
    ASSERT_TRUE(formatGradientText(record, text, why)) << "record " << i << ": " << why;
    Gradient read;
    std::string error;
    ASSERT_TRUE(parseGradientText(text, read, error)) << "record " << i << ": " << error << "\n" << text;
    ASSERT_EQ(recordBytes(read), recordBytes(record)) << "record " << i << "\n" << text;
    std::string again;
    ASSERT_TRUE(formatGradientText(read, again, why));
    ASSERT_EQ(again, text) << "record " << i;
  }
}

TEST(GradientText, WritesOneItemALineInTheShortestForm) {
  const Gradient g = makeGradient(0x0A0B0C, 0xFFFFFF, Sinusoidal,
                                  {{0xAB00EF, 0.0f}, {0x000001, 0.1f}, {0x100000, positionFromX(206)}, {1, 1.0f}});
  std::string text, why;
  ASSERT_TRUE(formatGradientText(g, text, why)) << why;
  EXPECT_EQ(text,
            "# Vorlith gradient: the colors at 0 and 1, then each stop's position and color\n"
            "start #0a0b0c\n"
            "end #ffffff\n"
            "interpolation sinusoidal\n"
            "0 #ab00ef\n"
            "0.1 #000001\n"
            "0.402 #100000\n"
            "1 #000001\n");
}

struct Unsound {
  const char* what;
  void (*damage)(Gradient&);
  std::string why;
};

TEST(GradientText, RefusesRecordsItCannotHold) {
  const Unsound cases[] = {
      {"257 stops", [](Gradient& g) { g.stopCount = 257; }, "it holds 257 stops (at most 256)"},
      {"65535 stops", [](Gradient& g) { g.stopCount = 0xFFFF; }, "it holds 65535 stops (at most 256)"},
      {"interpolation 2", [](Gradient& g) { g.interpolation = 2; },
       "its interpolation is 2 (expected 0, linear, or 1, sinusoidal)"},
      // The colors read 0x0101 as sinusoidal; the text would make it 1.
      {"interpolation 0x0101", [](Gradient& g) { g.interpolation = 0x0101; },
       "its interpolation is 257 (expected 0, linear, or 1, sinusoidal)"},
      {"byte 3 of the start color", [](Gradient& g) { g.startColor |= 0x01000000; },
       "byte 3 of its start color is set"},
      {"byte 3 of the end color", [](Gradient& g) { g.endColor |= 0x80000000; }, "byte 3 of its end color is set"},
      {"byte 3 of a stop's color", [](Gradient& g) { g.stops[1].color |= 0xFF000000; },
       "byte 3 of the color of stop 2 is set"},
      {"a position above 1", [](Gradient& g) { g.stops[2].position = 1.5f; },
       "the position of stop 3, 1.5, is outside 0..1"},
      {"a position below 0", [](Gradient& g) { g.stops[0].position = -1e-45f; },
       "the position of stop 1, -1e-45, is outside 0..1"},
      {"a NaN position", [](Gradient& g) { g.stops[0].position = floatFromBits(0x7FC00000); },
       "the position of stop 1 is not a finite number"},
      {"an infinite position", [](Gradient& g) { g.stops[2].position = floatFromBits(0x7F800000); },
       "the position of stop 3 is not a finite number"},
      {"positions out of order", [](Gradient& g) { g.stops[1].position = 0.1f; },
       "the position of stop 2, 0.1, is below that of stop 1, 0.25 (text keeps stops in order)"},
      {"a color in an unused stop", [](Gradient& g) { g.stops[3].color = 0x000001; },
       "stop 4 is unused (the record holds 3) but not zero"},
      {"a position in the last unused stop", [](Gradient& g) { g.stops[255].position = 0.5f; },
       "stop 256 is unused (the record holds 3) but not zero"},
      {"-0 in an unused stop", [](Gradient& g) { g.stops[100].position = floatFromBits(0x80000000); },
       "stop 101 is unused (the record holds 3) but not zero"},
      // What the editor leaves behind when a stop is removed.
      {"a removed stop's bytes", [](Gradient& g) { g.stopCount = 2; },
       "stop 3 is unused (the record holds 2) but not zero"},
  };
  for (const Unsound& c : cases) {
    SCOPED_TRACE(c.what);
    Gradient g = makeGradient(0x000000, 0xFFFFFF, Linear, {{0xFF0000, 0.25f}, {0x00FF00, 0.5f}, {0x0000FF, 0.75f}});
    c.damage(g);
    std::string text = "untouched", why;
    EXPECT_FALSE(formatGradientText(g, text, why));
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(text, "untouched");
  }
}

// The writer is the reader's inverse on every 2060 bytes, sound or not.
TEST(GradientRecordWriter, GivesBackTheBytesItWasRead) {
  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i) {
    std::vector<uint8_t> bytes(sizeof(Gradient));
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    if (i == 0) std::fill(bytes.begin(), bytes.end(), 0xFF);  // NaN positions with every bit set
    Gradient g;
    std::string error;
    ASSERT_TRUE(readGradientRecord(bytes.data(), bytes.size(), g, error)) << error;
    ASSERT_EQ(recordBytes(g), bytes) << i;
  }
}

}  // namespace
