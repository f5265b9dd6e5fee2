#pragma once
// What an output's name leads to, found before anything is written. A file
// that exists and is not a regular one (a device, a named pipe, a socket) and
// standard output are written where they are: replacing them would take the
// bytes away from their reader. A regular file or a new name is written under
// a temporary name beside the file the name leads to, symlinks followed, and
// renamed onto it: a link stays a link.
#include <sys/types.h>

#include <string>

enum class TargetKind {
  StandardOutput,  // "-"
  InPlace,         // an existing file that is not a regular one
  Replaced,        // a regular file, or a name not there yet
};

struct OutputTarget {
  std::string name;  // as the command line gives it
  TargetKind kind = TargetKind::Replaced;
  std::string path;  // Replaced: the absolute path the name leads to; else the name
  mode_t type = 0;   // the existing file's S_IFMT bits; 0 for a new name
  // Which file it is: device and inode where it exists, else the path.
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  // An existing regular file's: what the finished file keeps.
  mode_t mode = 0;  // permission bits
  uid_t owner = 0;
  gid_t group = 0;
  nlink_t links = 0;
};

// False with a one-line reason when the name cannot be written: a folder, a
// missing folder, a loop of links, standard output closed.
bool findOutputTarget(const std::string& name, OutputTarget& target, std::string& error);

// Whether two names lead to one file, through links, hard links or spellings.
bool sameOutputFile(const OutputTarget& a, const OutputTarget& b);
