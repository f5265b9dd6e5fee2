#include "gradient/gradient_text.h"

#include "gradient/shortest_float.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t ColorMask = 0x00FFFFFF;
// A word quoted in a message is cut here, so the message stays one short line.
constexpr size_t QuotedWordLimit = 24;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && isBlank(line[at])) ++at;
    const size_t start = at;
    while (at < line.size() && !isBlank(line[at])) ++at;
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

std::string hexByte(unsigned char u) {
  static const char digits[] = "0123456789abcdef";
  return std::string("0x") + digits[u >> 4] + digits[u & 0xF];
}

// Bytes outside ASCII as \xNN: the file may be no text at all.
std::string quoted(std::string_view word) {
  std::string text(1, '\'');
  for (char c : word.substr(0, QuotedWordLimit)) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      text.push_back(c);
    } else {
      text.append("\\x").append(hexByte(u).substr(2));
    }
  }
  if (word.size() > QuotedWordLimit) text.append("...");
  text.push_back('\'');
  return text;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool parseColor(std::string_view word, uint32_t& color) {
  if (word.size() != 7 || word[0] != '#') return false;
  uint32_t value = 0;
  for (size_t i = 1; i < word.size(); ++i) {
    const int digit = hexDigit(word[i]);
    if (digit < 0) return false;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  color = value;
  return true;
}

// Exactly the float nearest the decimal, read straight to f32 (no rounding
// through double on the way).
bool parsePosition(std::string_view word, float& position) {
  float value = 0.0f;
#ifndef __EMSCRIPTEN__
  const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (fault != std::errc() || end != word.data() + word.size()) return false;
#else
  // Emscripten's library has no floating-point from_chars: strtof,
  // also correctly rounded to f32, with what from_chars refuses refused.
  const std::string text(word);
  if (text.empty() || text[0] == '+' || std::isspace(static_cast<unsigned char>(text[0])) ||
      text.find_first_of("xX") != std::string::npos) {
    return false;
  }
  char* end = nullptr;
  value = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return false;
#endif
  if (!(value >= 0.0f && value <= 1.0f)) return false;
  position = value;
  return true;
}

std::string shortestText(float value) {
#ifndef __EMSCRIPTEN__
  char buffer[32];
  const auto [end, fault] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return fault == std::errc() ? std::string(buffer, end) : std::string("?");
#else
  return shortestFloatText(value);
#endif
}

std::string colorText(uint32_t color) {
  static const char digits[] = "0123456789abcdef";
  std::string text = "#";
  for (int shift = 20; shift >= 0; shift -= 4) text += digits[(color >> shift) & 0xF];
  return text;
}

// Where a keyword was first given; 0 while it has not been.
struct KeywordLines {
  int start = 0, end = 0, interpolation = 0;
};

class TextReader {
 public:
  TextReader(Gradient& g, std::string& error) : g_(g), error_(error) {}

  bool line(int number, std::string_view text) {
    number_ = number;
    for (char c : text) {
      const unsigned char u = static_cast<unsigned char>(c);
      if ((u < 0x20 && c != '\t') || u == 0x7F) {
        return fail("holds the control byte " + hexByte(u) + " (expected plain text)");
      }
    }
    const std::vector<std::string_view> words = wordsOf(text);
    if (words.empty() || words[0][0] == '#') return true;
    const std::string_view first = words[0];
    if (first == "start") return colorLine(words, lines_.start, g_.startColor);
    if (first == "end") return colorLine(words, lines_.end, g_.endColor);
    if (first == "interpolation") return interpolationLine(words);
    const char c = first[0];
    if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+') return stopLine(words);
    return fail("expected 'start', 'end', 'interpolation' or a stop like '0.4 #2040c0', found " + quoted(first));
  }

  // What must have come by the end of the text.
  bool finish() {
    if (lines_.start == 0) return failAtEnd("no 'start #rrggbb' line (the color at position 0)");
    if (lines_.end == 0) return failAtEnd("no 'end #rrggbb' line (the color at position 1)");
    return true;
  }

 private:
  bool colorLine(const std::vector<std::string_view>& words, int& seen, uint32_t& color) {
    const std::string keyword(words[0]);
    if (!once(keyword, seen)) return false;
    if (words.size() != 2) return fail("expected '" + keyword + " #rrggbb' with one color");
    if (!parseColor(words[1], color)) return fail("bad color " + quoted(words[1]) + " (expected #rrggbb)");
    return true;
  }

  bool interpolationLine(const std::vector<std::string_view>& words) {
    if (!once("interpolation", lines_.interpolation)) return false;
    if (words.size() == 2 && words[1] == "linear") {
      g_.interpolation = Linear;
    } else if (words.size() == 2 && words[1] == "sinusoidal") {
      g_.interpolation = Sinusoidal;
    } else if (words.size() == 2) {
      return fail("bad interpolation " + quoted(words[1]) + " (expected linear or sinusoidal)");
    } else {
      return fail("expected 'interpolation linear' or 'interpolation sinusoidal'");
    }
    return true;
  }

  bool stopLine(const std::vector<std::string_view>& words) {
    if (words.size() != 2) return fail("expected a stop as a position and a color, like '0.4 #2040c0'");
    float position = 0.0f;
    if (!parsePosition(words[0], position)) {
      return fail("bad position " + quoted(words[0]) + " (expected a number from 0 to 1)");
    }
    uint32_t color = 0;
    if (!parseColor(words[1], color)) return fail("bad color " + quoted(words[1]) + " (expected #rrggbb)");
    const int count = g_.stopCount;
    if (count == MaxGradientStops) return fail("more than 256 stops");
    if (count > 0 && position < g_.stops[count - 1].position) {
      return fail("position " + std::string(words[0]) + " is below the previous stop's " +
                  shortestText(g_.stops[count - 1].position) + " (expected stops in order of position)");
    }
    g_.stops[count] = GradientStop{color, position};
    g_.stopCount = static_cast<uint16_t>(count + 1);
    return true;
  }

  bool once(const std::string& keyword, int& seen) {
    if (seen != 0) return fail("a second '" + keyword + "' line (the first is line " + std::to_string(seen) + ")");
    seen = number_;
    return true;
  }

  bool fail(const std::string& what) {
    error_ = "line " + std::to_string(number_) + ": " + what;
    return false;
  }

  bool failAtEnd(const std::string& what) {
    error_ = "line " + std::to_string(number_ + 1) + " (end of text): " + what;
    return false;
  }

  Gradient& g_;
  std::string& error_;
  KeywordLines lines_;
  int number_ = 0;
};

// Compared as bytes: -0 and a NaN's payload count, as in the record.
bool isZeroStop(const GradientStop& s) {
  static const GradientStop zero{};
  return std::memcmp(&s, &zero, sizeof s) == 0;
}

std::string stopName(int j) { return "stop " + std::to_string(j + 1); }

// Why the text cannot hold the record exactly; empty when it can.
std::string textCannotHold(const Gradient& g) {
  if (g.stopCount > MaxGradientStops) {
    return "it holds " + std::to_string(g.stopCount) + " stops (at most 256)";
  }
  if (g.interpolation != Linear && g.interpolation != Sinusoidal) {
    return "its interpolation is " + std::to_string(g.interpolation) + " (expected 0, linear, or 1, sinusoidal)";
  }
  if ((g.startColor & ~ColorMask) != 0) return "byte 3 of its start color is set";
  if ((g.endColor & ~ColorMask) != 0) return "byte 3 of its end color is set";
  for (int j = 0; j < g.stopCount; ++j) {
    const GradientStop& s = g.stops[j];
    if ((s.color & ~ColorMask) != 0) return "byte 3 of the color of " + stopName(j) + " is set";
    if (!std::isfinite(s.position)) return "the position of " + stopName(j) + " is not a finite number";
    if (!(s.position >= 0.0f && s.position <= 1.0f)) {
      return "the position of " + stopName(j) + ", " + shortestText(s.position) + ", is outside 0..1";
    }
    if (j > 0 && s.position < g.stops[j - 1].position) {
      return "the position of " + stopName(j) + ", " + shortestText(s.position) + ", is below that of " +
             stopName(j - 1) + ", " + shortestText(g.stops[j - 1].position) + " (text keeps stops in order)";
    }
  }
  for (int j = g.stopCount; j < MaxGradientStops; ++j) {
    if (!isZeroStop(g.stops[j])) {
      return stopName(j) + " is unused (the record holds " + std::to_string(g.stopCount) + ") but not zero";
    }
  }
  return "";
}

}  // namespace

bool parseGradientText(std::string_view text, Gradient& out, std::string& error) {
  // A byte-order mark is what some editors put before UTF-8 text.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Gradient g{};
  g.interpolation = Linear;
  TextReader reader(g, error);
  int number = 0;
  for (size_t at = 0; at < text.size();) {
    size_t newline = text.find('\n', at);
    if (newline == std::string_view::npos) newline = text.size();
    std::string_view line = text.substr(at, newline - at);
    at = newline + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!reader.line(++number, line)) return false;
  }
  if (!reader.finish()) return false;
  out = g;
  return true;
}

bool formatGradientText(const Gradient& g, std::string& text, std::string& why) {
  why = textCannotHold(g);
  if (!why.empty()) return false;
  text = "# Vorlith gradient: the colors at 0 and 1, then each stop's position and color\n";
  text += "start " + colorText(g.startColor) + "\n";
  text += "end " + colorText(g.endColor) + "\n";
  text += std::string("interpolation ") + (g.interpolation == Sinusoidal ? "sinusoidal" : "linear") + "\n";
  for (int j = 0; j < g.stopCount; ++j) {
    text += shortestText(g.stops[j].position) + " " + colorText(g.stops[j].color) + "\n";
  }
  return true;
}
