#pragma once
// Small file helpers of the POSIX hosts and tools: folders made on demand,
// whole writes through short writes and signals, bounded reads of the files a
// user's folders hold. Built only away from Windows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Creates the folder and any missing folders above it with `mode` (before the
// umask); true when the folder exists afterwards.
bool makeFolders(const std::string& folder, unsigned mode);

// Writes all `size` bytes, going on after short writes and interrupted calls.
bool writeAll(int fd, const uint8_t* bytes, size_t size);

// The folder part of a path: "." for a bare name, "/" for a file at the root.
std::string folderOfPath(const std::string& path);

// Replaces the file at `path` whole: a temporary file beside it, flushed to
// disk and renamed over it, so readers see either the old or the new bytes.
// False with a one-line reason (nothing left behind) when it cannot.
bool replaceFileWhole(const std::string& path, const uint8_t* bytes, size_t size, std::string& why);

// What a bounded read of a file found.
enum class SmallFileRead { Read, Missing, NotRegular, TooLong, Failed };

// Which files a read takes: the hosts read only regular files from the user's
// folders; a tool may read what its command line names, a pipe included.
enum class FileKinds { RegularOnly, Any };

// The bytes of `path` (after symlinks) when it holds at most `limit` bytes and
// is of the kinds asked for. `why` gets the cause, for a one-line message,
// unless Read.
SmallFileRead readSmallFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& why,
                            FileKinds kinds = FileKinds::RegularOnly);
