/*
 * Reads the fragment of the page's address into a PageState and writes one back. Reading splits
 * the text into pairs, decodes each, and lets readPair check the value and store it in a working
 * copy, which replaces the caller's state only when every pair was good. Writing uses the same
 * names and the same settings table, so a new field needs its name in ownNames, a branch in
 * readPair and a line in writePageFragment.
 */
#include "web/page_state.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/option_values.h"
#include "core/settings_table.h"
#include "gradient/gradient_file.h"
#include "gradient/gradient_presets.h"
#include "gradient/gradient_text.h"

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// '+' is kept as it is: only the query part of an address means a space by it.
bool percentDecode(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    // Both digits must lie inside the text: in "%4" the index i + 2 is 2, equal to the size, and
    // the escape is refused.
    if (i + 2 >= in.size()) return false;
    const int hi = hexDigit(in[i + 1]), lo = hexDigit(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    // Steps over the two digits; the loop's own increment passes the '%'. "%41" gives 4 * 16 + 1 =
    // 65, the letter A.
    i += 2;
  }
  return true;
}

std::string percentEncode(const std::string& in) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a negative char would make c >> 4 index before the start of hex. The byte
  // 0xC3 becomes "%C3".
  for (unsigned char c : in) {
    // The comma stays plain so that pairs such as c=0.1,0.15 remain readable. A space becomes %20,
    // never '+', which percentDecode would keep as a plus.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == ',';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// A finite f64 decimal, the whole text.
bool parseFiniteDouble(const char* text, double& value) {
  // strtod converts nothing from an empty text and leaves end at its terminator, which the test
  // below would take for success; leading blanks it would skip.
  if (text[0] == '\0' || text[0] == ' ' || text[0] == '\t') return false;
  errno = 0;
  char* end = nullptr;
  const double d = std::strtod(text, &end);
  // "1e999" is caught by ERANGE, "inf" and "nan" by isfinite, and trailing text by *end. value is
  // written only on success.
  if (*end != '\0' || errno == ERANGE || !std::isfinite(d)) return false;
  value = d;
  return true;
}

bool parseRectangle(const std::string& text, PlaneRectangle& r) {
  double v[4];
  size_t from = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t comma = text.find(',', from);
    // A comma must follow each of the first three numbers and none the fourth: "1,2,3" fails at i
    // = 2, "1,2,3,4,5" at i = 3.
    if ((comma == std::string::npos) != (i == 3)) return false;
    const std::string part = text.substr(from, i == 3 ? std::string::npos : comma - from);
    if (!parseFiniteDouble(part.c_str(), v[i])) return false;
    from = comma + 1;
  }
  // Equal bounds are refused too, so a rectangle that is accepted has a width and a height.
  if (!(v[0] < v[1]) || !(v[2] < v[3])) return false;
  r = PlaneRectangle{v[0], v[1], v[2], v[3]};
  return true;
}

std::string shortestFloat(float f) {
  char text[32];
  // Tries more digits until the text reads back to the same value: 0.15f fails with one digit and
  // stops at "0.15" with two. Nine significant digits are enough for any finite f32.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(f));
    if (std::strtof(text, nullptr) == f) break;
  }
  return text;
}

std::string shortestDouble(double d) {
  char text[40];
  // As for floats, but a finite f64 can need 17 digits.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, d);
    if (std::strtod(text, nullptr) == d) break;
  }
  return text;
}

// Equality is that of the written records. memcmp reads sizeof(Gradient) bytes of each, so
// writeGradientRecord has to fill them all.
bool sameRecord(const Gradient& a, const Gradient& b) {
  uint8_t x[sizeof(Gradient)], y[sizeof(Gradient)];
  writeGradientRecord(a, x);
  writeGradientRecord(b, y);
  return std::memcmp(x, y, sizeof x) == 0;
}

// The names the fragment knows besides the settings table's.
const char* const ownNames[] = {"c", "seed", "gradient", "view", "threads"};

// Has to accept just the names readPair handles: readPair takes whatever is left after its
// branches for a gradient, so a name added to ownNames alone would be read as one.
bool knownName(const std::string& name) {
  for (const char* n : ownNames) {
    if (name == n) return true;
  }
  return findSettingOption(name) != nullptr;
}

bool readPair(const std::string& name, const std::string& value, PageState& s, std::string& error) {
  const auto bad = [&](const std::string& expected) {
    error = "bad " + name + " '" + value + "' (expected " + expected + ")";
    return false;
  };
  if (const SettingInfo* info = findSettingOption(name)) {
    uint32_t v;
    // The table's bounds serve both the check and the message, and both ends are allowed.
    if (!parseDecimal(value.c_str(), info->low, info->high, v)) {
      return bad(std::to_string(info->low) + ".." + std::to_string(info->high));
    }
    info->set(s.settings, v);
    return true;
  }
  if (name == "c") {
    if (value == "path") {
      // Only the flag changes; s.c keeps its number, unused while c follows the path.
      s.fixedC = false;
      return true;
    }
    float re, im;
    if (!parseComplex(value.c_str(), re, im)) return bad("RE,IM, two finite decimals, or path");
    s.fixedC = true;
    s.c = JuliaParameter{re, im};
    return true;
  }
  if (name == "seed") {
    if (!parseDecimal(value.c_str(), 0, 0xFFFFFFFFu, s.seed)) return bad("0..4294967295");
    return true;
  }
  if (name == "threads") {
    if (!parseDecimal(value.c_str(), 0, MaxPageThreads, s.threads)) return bad("0.." + std::to_string(MaxPageThreads));
    return true;
  }
  if (name == "view") {
    if (value == "zoom") {
      s.hasView = false;
      return true;
    }
    PlaneRectangle r;
    if (!parseRectangle(value, r)) return bad("XMIN,XMAX,YMIN,YMAX, four finite decimals, each min below its max, or zoom");
    s.hasView = true;
    s.view = r;
    return true;
  }
  // gradient: a built-in name, else the text of one.
  if (const GradientPreset* preset = presetNamedBy(value)) {
    std::string why;
    if (!parseGradientText(preset->text, s.settings.cols1, why)) return bad("a gradient");
    return true;
  }
  // A word is a name; text has spaces or lines.
  if (value.find_first_of(" \t\r\n") == std::string::npos) {
    error = "no built-in gradient is named '" + value + "' (" + presetNames() + ")";
    return false;
  }
  std::string why;
  Gradient g;
  if (!parseGradientText(value, g, why)) {
    error = "bad gradient: " + why;
    return false;
  }
  s.settings.cols1 = g;
  return true;
}

}  // namespace

const char* presetNameOf(const Gradient& gradient) {
  for (size_t i = 0; i < gradientPresetCount; ++i) {
    Gradient g;
    std::string why;
    if (parseGradientText(gradientPresets[i].text, g, why) && sameRecord(g, gradient)) return gradientPresets[i].name;
  }
  return nullptr;
}

bool readPageFragment(const std::string& fragment, PageState& state, std::string& error) {
  // All pairs go into this copy, so an error in the last one still leaves state as it was.
  PageState s = state;
  const size_t start = !fragment.empty() && fragment[0] == '#' ? 1 : 0;
  std::vector<std::string> seen;
  size_t at = start;
  while (at < fragment.size()) {
    size_t end = fragment.find('&', at);
    if (end == std::string::npos) end = fragment.size();
    const std::string pair = fragment.substr(at, end - at);
    at = end + 1;
    // Doubled or trailing '&' are skipped without an error.
    if (pair.empty()) continue;
    // Splitting comes before decoding, so an escaped %26 or %3D stays part of the value. Only the
    // first '=' separates; later ones belong to the value.
    const size_t equals = pair.find('=');
    std::string name, value;
    if (!percentDecode(pair.substr(0, equals), name) ||
        (equals != std::string::npos && !percentDecode(pair.substr(equals + 1), value))) {
      error = "bad percent escape in '" + pair + "'";
      return false;
    }
    if (!knownName(name)) {
      error = "unknown name '" + name + "'";
      return false;
    }
    if (equals == std::string::npos) {
      error = name + " needs a value (" + name + "=...)";
      return false;
    }
    // Names are compared decoded, so "%63=path" counts as a second c.
    for (const std::string& n : seen) {
      if (n == name) {
        error = name + " is given twice";
        return false;
      }
    }
    seen.push_back(name);
    if (!readPair(name, value, s, error)) return false;
  }
  state = s;
  return true;
}

bool writePageFragment(const PageState& state, std::string& fragment, std::string& error) {
  std::string out;
  const auto add = [&](const std::string& name, const std::string& value) {
    if (!out.empty()) out += '&';
    out += name + "=" + percentEncode(value);
  };
  const SaverSettings& s = state.settings;
  // Only the rows listed here reach the fragment; a numeric setting added to the table has to be
  // added here too, or it is lost on the way back.
  const SettingRow rows[] = {ModelRow, ItRow, ZoomRow, SpeedReRow, SpeedImRow, AmpReRow, AmpImRow};
  for (SettingRow row : rows) add(numericSettings[row].optionName, std::to_string(numericSettings[row].get(s)));
  add("c", state.fixedC ? shortestFloat(state.c.re) + "," + shortestFloat(state.c.im) : "path");
  add("seed", std::to_string(state.seed));
  add("view", !state.hasView ? "zoom"
                              : shortestDouble(state.view.xMin) + "," + shortestDouble(state.view.xMax) + "," +
                                    shortestDouble(state.view.yMin) + "," + shortestDouble(state.view.yMax));
  // A name is preferred for its length; readPair turns it back into the same record through the
  // preset's text.
  if (const char* name = presetNameOf(s.cols1)) {
    add("gradient", name);
  } else {
    std::string text, why;
    if (!formatGradientText(s.cols1, text, why)) {
      error = "the gradient cannot be written as text: " + why;
      return false;
    }
    // Without the comment lines the text begins with: the address stays short.
    std::string lines;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      // end lies past the newline, so kept lines retain theirs. Those breaks also tell readPair
      // that the value is a gradient's text and not a name.
      end = end == std::string::npos ? text.size() : end + 1;
      if (text[at] != '#') lines.append(text, at, end - at);
      at = end;
    }
    add("gradient", lines);
  }
  add("threads", std::to_string(state.threads));
  fragment = out;
  return true;
}
