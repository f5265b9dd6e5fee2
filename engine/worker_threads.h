#pragma once
// A fixed set of parked threads that run one job at a time, and the clock the
// pool sizes its work by. The platform's threads, waits and clock stay behind
// this header: the standard library's natively, Win32 threads, events and the
// performance counter in the Windows saver.
#include <cstdint>

struct WorkerThreads;

// Called on every worker taking part (1 .. count) and on the caller (0).
using WorkerJob = void (*)(void* context, uint32_t worker);

// Starts `count` threads, parked until a job comes; null when the platform
// cannot start them all (none is left running then).
WorkerThreads* startWorkerThreads(uint32_t count);

// Runs job(context, k) on each worker k and job(context, 0) on the calling
// thread; returns when every call has returned. Allocates nothing.
void runOnWorkers(WorkerThreads* workers, WorkerJob job, void* context);

// The same on workers 1 .. `participants` alone (more than there are: all of
// them; 0: the caller alone): the others are not woken and go on sleeping.
void runOnFirstWorkers(WorkerThreads* workers, uint32_t participants, WorkerJob job, void* context);

// Ends and joins the threads; null is ignored.
void stopWorkerThreads(WorkerThreads* workers);

// A monotonic clock in nanoseconds (any origin), for estimating how long work
// takes; never for anything that decides bytes.
uint64_t workerClockNanoseconds();
