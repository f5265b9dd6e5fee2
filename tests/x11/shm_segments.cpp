#include "tests/x11/shm_segments.h"

#include <fstream>
#include <sstream>
#include <string>

std::vector<int> segmentsCreatedBy(pid_t pid) {
  // Columns: key shmid perms size cpid lpid nattch ...
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);  // the header
  std::vector<int> ids;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    long long key = 0, size = 0;
    int id = 0, perms = 0;
    long long creator = 0;
    if (fields >> key >> id >> perms >> size >> creator && creator == pid) ids.push_back(id);
  }
  return ids;
}
