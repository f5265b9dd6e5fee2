#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "windows/launch_request.h"

namespace {

// Exactly sized heap copy, so the sanitizers see a read past the terminator.
std::unique_ptr<char[]> exactCopy(const std::string& text) {
  auto copy = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  return copy;
}

const char* modeName(LaunchMode mode) {
  switch (mode) {
    case LaunchMode::FullScreen: return "FullScreen";
    case LaunchMode::Preview: return "Preview";
    case LaunchMode::Configure: return "Configure";
    case LaunchMode::ChangePassword: return "ChangePassword";
  }
  return "?";
}

struct TailCase {
  std::string commandLine;
  std::string tail;
};

TEST(FindCommandTail, SkipsTheProgramNameAndTheBlanksBehindIt) {
  const TailCase cases[] = {
      {"vorlith.scr /s", "/s"},
      {"\"C:\\My Savers\\vorlith.scr\"  /s", "/s"},
      {"\"C:\\My Savers\\vorlith.scr /s", ""},  // the quote never closes
      {"\"C:\\My Savers\\vorlith.scr\"/s", "/s"},
      {"\"\" /p 12", "/p 12"},
      {"vorlith.scr\t/p 1234", "/p 1234"},
      {"vorlith.scr \t \x01\x1f /c:5", "/c:5"},
      {"vorlith.scr /s ", "/s "},
      {"vorlith.scr /p 1 2", "/p 1 2"},
      {"vorlith.scr", ""},
      {"vorlith.scr   ", ""},
      {"", ""},
      {"   /s", "/s"},
      {"\xe9t\xe9\xa0.scr /s", "/s"},  // bytes of 128 and above belong to the name
      {"vorlith.scr \xa0/s", "\xa0/s"},
      {"\"a\"\"b\" /s", "\"b\" /s"},
  };
  for (const TailCase& c : cases) {
    auto line = exactCopy(c.commandLine);
    const char* tail = findCommandTail(line.get());
    EXPECT_EQ(std::string(tail), c.tail) << c.commandLine;
    EXPECT_GE(tail, line.get());
    EXPECT_LE(tail, line.get() + c.commandLine.size());
  }
  EXPECT_STREQ(findCommandTail(nullptr), "");
}

struct RequestCase {
  std::string text;
  LaunchMode mode;
  uint32_t window;
};

void expectRequest(const RequestCase& c, const LaunchRequest& r) {
  EXPECT_EQ(modeName(r.mode), std::string(modeName(c.mode))) << '"' << c.text << '"';
  EXPECT_EQ(r.window, c.window) << '"' << c.text << '"';
}

TEST(ParseLaunchRequest, SwitchesChooseTheMode) {
  using enum LaunchMode;
  const RequestCase cases[] = {
      {"", Configure, 0},
      {"/s", FullScreen, 0},
      {"/S", FullScreen, 0},
      {"/s ", Configure, 0},
      {"/S\t", Configure, 0},
      {"/s:5", Configure, 0},
      {"/s 5", Configure, 0},
      {"/sx", Configure, 0},
      {"/p 1234", Preview, 1234},
      {"/p:1234", Preview, 1234},
      {"/P 12", Preview, 12},
      {"/p1234", Preview, 234},  // the third character is skipped unseen
      {"/pX56", Preview, 56},
      {"/p", Preview, 0},
      {"/P", Preview, 0},
      {"/p ", Preview, 0},
      {"/p x", Preview, 0},
      {"/c:5", Configure, 5},
      {"/c 5", Configure, 5},
      {"/c", Configure, 0},
      {"/c:", Configure, 0},
      {"/C", Configure, 0},
      {"/C:5", Configure, 0},
      {"/a 7", ChangePassword, 7},
      {"/a", ChangePassword, 0},
      {"/A 7", Configure, 0},
      {"/x 5", Configure, 0},
      {"/", Configure, 0},
      {"-s", Configure, 0},
      {"s", Configure, 0},
      {"\\p 5", Configure, 0},
      {" /s", Configure, 0},
      {"/\xf0 5", Configure, 0},
  };
  for (const RequestCase& c : cases) {
    auto tail = exactCopy(c.text);
    expectRequest(c, parseLaunchRequest(tail.get()));
  }
}

// The window number is read like atoi reads it, wrapped to 32 bits.
TEST(ParseLaunchRequest, WindowNumberIsReadLikeAtoi) {
  using enum LaunchMode;
  const RequestCase cases[] = {
      {"/p   12", Preview, 12},
      {"/p \t\n\v\f\r12", Preview, 12},
      {"/p \x01" "12", Preview, 0},  // not white space to atoi
      {"/p +7", Preview, 7},
      {"/p -1", Preview, 0xFFFFFFFF},
      {"/p -2147483648", Preview, 0x80000000},
      {"/p --7", Preview, 0},
      {"/p +-7", Preview, 0},
      {"/p - 7", Preview, 0},
      {"/p 12abc", Preview, 12},
      {"/p 12 34", Preview, 12},
      {"/p 0012", Preview, 12},
      {"/p 0x1F", Preview, 0},
      {"/p 4294967295", Preview, 0xFFFFFFFF},
      {"/p 4294967297", Preview, 1},
      {"/p 2147483648", Preview, 0x80000000},
      {"/p 99999999999999999999", Preview, 0x630FFFFF},
      {"/p \xb2", Preview, 0},  // superscript two is no digit
      {"/p 1\xb9" "2", Preview, 1},
      {"/c:-5", Configure, 0xFFFFFFFB},
      {"/a 0", ChangePassword, 0},
  };
  for (const RequestCase& c : cases) {
    auto tail = exactCopy(c.text);
    expectRequest(c, parseLaunchRequest(tail.get()));
  }
}

TEST(ParseLaunchRequest, WholeCommandLines) {
  using enum LaunchMode;
  const RequestCase cases[] = {
      {"\"C:\\Program Files\\Vorlith\\vorlith.scr\"  /s", FullScreen, 0},
      {"\"C:\\Program Files\\Vorlith\\vorlith.scr\"/s", FullScreen, 0},
      {"\"C:\\Program Files\\Vorlith\\vorlith.scr /s", Configure, 0},
      {"C:\\WINDOWS\\VORLITH.SCR /S", FullScreen, 0},
      {"C:\\WINDOWS\\VORLITH.SCR\t/s", FullScreen, 0},
      {"vorlith.scr /s ", Configure, 0},
      {"vorlith.scr /p 1234", Preview, 1234},
      {"vorlith.scr\t/p:5678", Preview, 5678},
      {"vorlith.scr /c:200", Configure, 200},
      {"vorlith.scr /a 300", ChangePassword, 300},
      {"vorlith.scr", Configure, 0},
      {"", Configure, 0},
  };
  for (const RequestCase& c : cases) {
    auto line = exactCopy(c.text);
    expectRequest(c, parseLaunchRequest(findCommandTail(line.get())));
  }
}

}  // namespace
