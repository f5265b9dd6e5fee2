#pragma once
// The pool's former hand-off, kept in the bench to compare with the present
// one side by side: every worker watches one round number, looks at it for
// 4000 pauses after each job (about 86 microseconds here) and then sleeps on
// one condition that a round wakes all of them through.
#include <cstdint>

#include "engine/worker_threads.h"

namespace former {

struct Workers;
Workers* startWorkers(uint32_t count);
void runOnWorkers(Workers* workers, WorkerJob job, void* context);
void stopWorkers(Workers* workers);

}  // namespace former
