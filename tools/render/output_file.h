#pragma once
// An output of the tool, open for writing as its target says (output_target.h):
// a regular file or a new name under a temporary name in the folder of the
// file the name leads to, renamed onto that file only when it is complete, so
// a failure or an interruption never leaves a partial file where the user
// asked for one; standard output, a device, a named pipe or a socket directly.
// A file replaced keeps its permission bits, owner and group: the new file
// gets them before it is renamed, and where it cannot (another user's file the
// user may write, a file with a second hard link) the finished bytes are
// copied into the file itself, as a shell's redirection would write it. A file
// the user could not open for writing is refused, as the shell refuses it.
// An ending signal's clean-up removes the temporary files (interrupted_run.h).
#include <cstddef>
#include <cstdio>
#include <string>

#include "tools/render/output_target.h"

struct OutputFile {
  std::string name;       // as the user gave it, for messages
  std::string path;       // the file the bytes end up in
  std::string temporary;  // empty when written in place
  bool ownsStream = false;
  std::FILE* stream = nullptr;
  int inPlace = -1;  // the existing file, open for writing: the bytes are copied into it at the end
};

// Creates the temporary file or opens the target in place (a named pipe waits
// for its reader here); false with a one-line reason in `error`.
bool openOutputFile(OutputFile& f, const OutputTarget& target, std::string& error);

// Writes all the bytes; false with "cannot write NAME: cause" in `error`.
bool writeOutputBytes(OutputFile& f, const void* bytes, size_t size, std::string& error);

// Flushes and closes the stream and renames the temporary file into place;
// false (and no temporary file left) when a write or the rename failed.
bool commitOutputFile(OutputFile& f, std::string& error);

// Closes the stream and removes the temporary file; safe on a file never opened.
void discardOutputFile(OutputFile& f);

// The start of a message about the output: "cannot write NAME", or "cannot
// write to standard output".
std::string cannotWrite(const OutputFile& f);

// A failure of the stream as one line, with the cause `code` (an errno value;
// 0 where the failed call set none).
std::string outputFailure(const OutputFile& f, int code);
