// The documents show vorlith-render's command line as the program has it: the
// README's usage block is its --help, and the manual page's options are what
// tools/render/man_options.sh makes of that help.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/engine/tool_run.h"

namespace {

const std::string Source = VORLITH_SOURCE_DIR;

// What a command prints on its standard output.
std::string outputOf(const std::string& command) {
  std::string text;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  ::pclose(pipe);
  return text;
}

// The text between the first `open` after `after` and the next `close`.
std::string between(const std::string& text, const std::string& after, const std::string& open,
                    const std::string& close) {
  const size_t section = text.find(after);
  if (section == std::string::npos) return "";
  const size_t start = text.find(open, section);
  if (start == std::string::npos) return "";
  const size_t end = text.find(close, start + open.size());
  return end == std::string::npos ? "" : text.substr(start + open.size(), end - start - open.size());
}

TEST(RenderDocumentsTest, TheReadmeShowsTheHelp) {
  const ToolRun help = runTool("--help");
  ASSERT_EQ(help.exitCode, 0);
  EXPECT_EQ(between(readFile(Source + "/README.md"), "\n## vorlith-render\n", "```text\n", "```\n"), help.out)
      << "paste vorlith-render --help into README.md's usage block";
}

TEST(RenderDocumentsTest, TheManualPageShowsTheHelpsOptions) {
  const std::string made = outputOf(Source + "/tools/render/man_options.sh " VORLITH_RENDER_TOOL);
  ASSERT_NE(made.find(".BI \\-\\-model \" M\""), std::string::npos) << made;
  const std::string page = readFile(Source + "/packaging/man/vorlith-render.1");
  EXPECT_EQ(between(page, ".SH OPTIONS\n", "tools/render/man_options.sh writes what follows\n",
                    ".\\\" end of the options from --help\n"),
            made)
      << "put the output of tools/render/man_options.sh into the manual page's OPTIONS";
}

}  // namespace
