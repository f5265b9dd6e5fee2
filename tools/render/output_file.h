#pragma once
// An output of the tool, written under a temporary name in the same folder and
// renamed to its own name only when it is complete, so a failure or an
// interruption never leaves a partial file where the user asked for one.
// "-" is standard output, written directly.
#include <cstdio>
#include <string>

struct OutputFile {
  std::string path;       // the name the user gave
  std::string temporary;  // empty for standard output
  std::FILE* stream = nullptr;
};

// Creates the temporary file; false with a one-line reason in `error`.
bool openOutputFile(OutputFile& f, const std::string& path, std::string& error);

// Closes the stream, if the caller has not, and renames the file into place;
// false (and nothing left behind) when a write or the rename failed.
bool commitOutputFile(OutputFile& f, std::string& error);

// Closes and removes the temporary file; safe on a file never opened.
void discardOutputFile(OutputFile& f);

// Removes every temporary file still open; for an interrupted run, from a
// signal handler (only async-signal-safe calls).
void discardOpenOutputsOnSignal();
