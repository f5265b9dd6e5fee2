#pragma once
// A fixed set of parked threads that run one job at a time. The platform's
// threads and waits stay behind this header: the standard library's natively,
// Win32 threads and events in the Windows saver.
#include <cstdint>

struct WorkerThreads;

// Called on every worker (1 .. count) and on the caller (0).
using WorkerJob = void (*)(void* context, uint32_t worker);

// Starts `count` threads, parked until a job comes; null when the platform
// cannot start them all (none is left running then).
WorkerThreads* startWorkerThreads(uint32_t count);

// Runs job(context, k) on each worker k and job(context, 0) on the calling
// thread; returns when every call has returned. Allocates nothing.
void runOnWorkers(WorkerThreads* workers, WorkerJob job, void* context);

// Ends and joins the threads; null is ignored.
void stopWorkerThreads(WorkerThreads* workers);
