#pragma once
// How a run of vorlith-render ends when it is interrupted: as every Linux
// program does (posix/ending_signals.h), by the ending signal that came, and
// promptly, whatever the run is doing (drawing, or blocked writing to a pipe
// or opening one); before that, the temporary files of its outputs are
// removed, so no partial file is left. A thread of its own waits for the
// signal's descriptor and does both. A closed pipe ends the run as it ends a
// pipeline's writer, by SIGPIPE, once the run has removed its files.
#include <cstddef>
#include <string>

// The longest temporary file name the record holds, its terminating NUL included.
constexpr size_t MaxTemporaryPathBytes = 4096;

// Catches SIGTERM, SIGINT and SIGHUP (one that whoever started the run
// ignores, as nohup does, stays ignored) and starts the clean-up thread;
// holds SIGPIPE back on this thread and the threads it starts, so that a
// write to a closed pipe fails with EPIPE and the run can clean up; ignores
// SIGXFSZ, so that a write past the file size limit fails likewise. Call it
// before any other thread is started. False with a one-line reason.
bool catchEndingSignals(std::string& error);

// File work that an ending signal's clean-up waits for, while one is alive
// (no longer than the signals' bound): a temporary file made and noted, one
// renamed into place, a file's bytes rewritten. Begun once the clean-up has
// started, it never returns: the run is ending.
struct FileWork {
  FileWork();
  ~FileWork();
  FileWork(const FileWork&) = delete;
  FileWork& operator=(const FileWork&) = delete;
};

// Notes a temporary file for the clean-up (inside a FileWork); false when
// the record is full or the name too long.
bool noteTemporary(const std::string& path);
void forgetTemporary(const std::string& path);

// After a failed write: where a write found its pipe's reader gone (SIGPIPE
// held pending on this thread), ends the process by SIGPIPE, silently, as a
// pipeline's writer ends; returns otherwise. Call it once the outputs are
// discarded.
void endIfReaderGone();
