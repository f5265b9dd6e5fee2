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
