#pragma once

#include "engine/OrderedPipeline.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <thread>

// Worker threads for a run when the user has not chosen: one per core.
inline int DefaultWorkerThreads()
{
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// Reads a run keeps in flight while they wait on a disk, whatever its
// threads: cold, eight reads at once took half the time of two here.
constexpr int DISK_READS_IN_FLIGHT = 8;

// Disk workers beside a pipeline's workers (see OrderedPipeline).
inline int DiskWorkersBeside(int workers)
{
    return workers > 0 ? std::max(0, DISK_READS_IN_FLIGHT - workers) : 0;
}

// How many workers OrderedWorkers of `threads` may run, disk workers
// included: the size of per-worker state.
inline int WorkerSlots(int threads)
{
    return threads > 1 ? threads + DiskWorkersBeside(threads) : 1;
}

// Prepares the results of positions 0 .. count-1 on worker threads, at most
// a window ahead of one consumer that takes them strictly in position order.
// The consumer keeps everything that must happen in order (announcing,
// progress); the workers only read files.
//
// With one thread there are no workers: Take runs the task itself, so the
// single-threaded run is the plain loop it always was.
template <typename Result>
class OrderedWorkers
{
public:
    // worker: which of the threads runs it, 0 .. WorkerSlots(threads)-1, so
    // that each can keep buffers of its own. Must not touch what the
    // consumer changes.
    using Task = std::function<Result(std::size_t position, int worker)>;

    OrderedWorkers(int threads, std::size_t count, Task task, std::size_t window = 256)
        : m_count(count),
          m_pipeline(
              count > 0 && threads > 1 ? threads : 0,
              [task = std::move(task)](std::size_t& position, int worker) { return task(position, worker); }, window, 1,
              DiskWorkersBeside(threads))
    {
        Fill();
    }

    // The result of the next position not yet taken; waits for a worker to
    // have it ready. A task's exception is thrown here.
    Result Take()
    {
        if (m_pipeline.isEmpty())
            m_pipeline.Submit(m_submitted++);
        Result result = m_pipeline.Take();
        Fill();
        return result;
    }

    // Workers finish the task they are in (a stop request makes that quick)
    // and are joined. Until then they may read whatever the task reads, so
    // a consumer that removes or moves what the tasks read (the records of
    // a run) calls this first.
    void Stop() { m_pipeline.Stop(); }

private:
    // Keeps the workers a window ahead; without workers each Take does its own.
    void Fill()
    {
        while (m_pipeline.hasWorkers() && !m_pipeline.isFull() && m_submitted < m_count)
            m_pipeline.Submit(m_submitted++);
    }

    std::size_t m_count;
    std::size_t m_submitted = 0;
    OrderedPipeline<std::size_t, Result> m_pipeline;
};
