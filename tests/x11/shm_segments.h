#pragma once
// System V shared-memory segments as the kernel lists them
// (/proc/sysvipc/shm): those a process created, marked for removal or not.
#include <sys/types.h>

#include <vector>

// The ids of the segments whose creator is `pid`.
std::vector<int> segmentsCreatedBy(pid_t pid);
