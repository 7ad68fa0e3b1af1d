#pragma once

#include "platform/ThreadDiskReads.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// A sequence of jobs that one thread appends and takes back in the same
// order, while worker threads prepare their results in between. The owning
// thread keeps everything that must happen in order (announcing, progress);
// the workers only do the jobs. At most `window` jobs are in the sequence at
// once: a full sequence is emptied by Take before the next Submit.
//
// Without workers Submit does the job itself, so the single-threaded run is
// the plain loop it always was.
//
// Disk workers take jobs only while the jobs wait on a disk (many recent
// batches read from one): a read that misses the page cache blocks
// without using a core, and the disk serves a longer queue faster, while on
// cached files more threads than cores only contend.
template <typename Job, typename Result>
class OrderedPipeline
{
public:
    // worker: which of the workers runs it, 0 .. workers+diskWorkers-1 (0
    // without workers), so that each can keep buffers of its own. Must not
    // touch what the owner changes.
    using Task = std::function<Result(Job& job, int worker)>;

    // The calling thread's reads from a device so far (tests replace it).
    using DiskProbe = std::int64_t (*)();

    // batch: jobs a worker takes at once, to spare a wake-up per small job.
    // diskWorkers count only beside workers.
    OrderedPipeline(int workers, Task task, std::size_t window, std::size_t batch = 1, int diskWorkers = 0,
                    DiskProbe diskReads = ThreadDiskReads)
        : m_task(std::move(task)),
          m_diskReads(diskReads),
          m_slots(std::max<std::size_t>(window, 1)),
          m_batch(std::max<std::size_t>(batch, 1)),
          m_workers(static_cast<std::size_t>(std::max(workers, 0))),
          m_diskWorkers(m_workers > 0 ? static_cast<std::size_t>(std::max(diskWorkers, 0)) : 0)
    {
        const auto threads = static_cast<int>(m_workers + m_diskWorkers);
        m_threads.reserve(static_cast<std::size_t>(threads));
        for (int worker = 0; worker < threads; ++worker)
            m_threads.emplace_back([this, worker] { Work(worker); });
    }

    ~OrderedPipeline() { Stop(); }

    OrderedPipeline(const OrderedPipeline&) = delete;
    OrderedPipeline& operator=(const OrderedPipeline&) = delete;

    bool hasWorkers() const { return !m_threads.empty(); }
    bool isFull() const { return m_submitted - m_taken >= m_slots.size(); }
    bool isEmpty() const { return m_submitted == m_taken; }

    // Appends a job; the sequence must not be full.
    void Submit(Job job)
    {
        if (m_threads.empty()) {
            Slot& slot = SlotAt(m_submitted++);
            Run(slot, job, 0);
            return;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        SlotAt(m_submitted++).job.emplace(std::move(job));
        const bool due = m_submitted - m_next >= m_batch;
        const bool wake = due && m_idle > 0;
        const bool wakeDisk = due && m_waitsOnDisk && m_diskIdle > 0;
        lock.unlock();
        if (wake)
            m_work.notify_one();
        if (wakeDisk)
            m_diskWork.notify_one();
    }

    // The oldest result not yet taken, if it is ready.
    std::optional<Result> TryTake()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (isEmpty() || !SlotAt(m_taken).done)
            return std::nullopt;
        return TakeDone(lock);
    }

    // The oldest result not yet taken; waits for it. The sequence must not be
    // empty. A job's exception is thrown here.
    Result Take()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        Slot& slot = SlotAt(m_taken);
        if (!slot.done) {
            // Jobs held back for a batch are due now.
            m_work.notify_all();
            if (m_waitsOnDisk)
                m_diskWork.notify_all();
            m_ready.wait(lock, [&slot] { return slot.done; });
        }
        return TakeDone(lock);
    }

    // Workers finish the jobs they are in and are joined. Until then they may
    // read whatever the jobs read, so an owner that removes or moves what the
    // jobs read calls this first.
    void Stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_work.notify_all();
        m_diskWork.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }

private:
    struct Slot
    {
        bool done = false;
        std::optional<Job> job;
        std::optional<Result> value;
        std::exception_ptr failure;
    };

    Slot& SlotAt(std::size_t position) { return m_slots[position % m_slots.size()]; }

    void Run(Slot& slot, Job& job, int worker)
    {
        try {
            slot.value.emplace(m_task(job, worker));
        } catch (...) {
            slot.failure = std::current_exception();
        }
        slot.done = true;
    }

    Result TakeDone(std::unique_lock<std::mutex>& lock)
    {
        Slot taken = std::move(SlotAt(m_taken));
        SlotAt(m_taken) = Slot {};
        ++m_taken;
        lock.unlock();
        if (taken.failure)
            std::rethrow_exception(taken.failure);
        return std::move(*taken.value);
    }

    void Work(int worker)
    {
        const bool diskWorker = static_cast<std::size_t>(worker) >= m_workers;
        std::int64_t diskReads = m_diskWorkers > 0 ? m_diskReads() : 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        std::vector<std::pair<std::size_t, Job>> jobs;
        for (;;) {
            WaitForJobs(lock, diskWorker);
            if (m_stop)
                return;
            ClaimJobs(jobs);
            lock.unlock();
            const auto start = std::chrono::steady_clock::now();
            std::vector<Slot> done(jobs.size());
            for (std::size_t i = 0; i < jobs.size(); ++i)
                Run(done[i], jobs[i].second, worker);
            const bool readFromDisk = m_diskWorkers > 0 && WaitedOnDisk(start, jobs.size(), diskReads);
            lock.lock();
            bool readyForOwner = false;
            for (std::size_t i = 0; i < jobs.size(); ++i) {
                readyForOwner = readyForOwner || jobs[i].first == m_taken;
                SlotAt(jobs[i].first) = std::move(done[i]);
            }
            jobs.clear();
            if (readyForOwner)
                m_ready.notify_one();
            NoteDisk(readFromDisk);
        }
    }

    void WaitForJobs(std::unique_lock<std::mutex>& lock, bool diskWorker)
    {
        if (diskWorker) {
            ++m_diskIdle;
            m_diskWork.wait(lock, [this] { return m_stop || (m_waitsOnDisk && m_next < m_submitted); });
            --m_diskIdle;
            return;
        }
        ++m_idle;
        m_work.wait(lock, [this] { return m_stop || m_next < m_submitted; });
        --m_idle;
    }

    // Whether a batch waited on a disk: it was slow, and the thread read from
    // one since it last asked. Asking costs a system call, which most jobs
    // on cached files would feel.
    bool WaitedOnDisk(std::chrono::steady_clock::time_point start, std::size_t jobs, std::int64_t& diskReads) const
    {
        if (std::chrono::steady_clock::now() - start < jobs * SLOW_JOB)
            return false;
        const std::int64_t now = m_diskReads();
        const bool read = now != diskReads;
        diskReads = now;
        return read;
    }

    // Disk workers join while at least a quarter of the last 32 batches read
    // from a disk: the few files a warm cache has lost do not call them.
    void NoteDisk(bool readFromDisk)
    {
        m_diskHistory = (m_diskHistory << 1) | (readFromDisk ? 1U : 0U);
        const bool waits = std::popcount(m_diskHistory) >= 8;
        if (waits == m_waitsOnDisk)
            return;
        m_waitsOnDisk = waits;
        if (waits)
            m_diskWork.notify_all();
    }

    // Takes the next jobs in order: a fair share of what waits, at most a batch.
    void ClaimJobs(std::vector<std::pair<std::size_t, Job>>& jobs)
    {
        const std::size_t waiting = m_submitted - m_next;
        const std::size_t active = m_waitsOnDisk ? m_workers + m_diskWorkers : m_workers;
        const std::size_t share = std::min(m_batch, (waiting + active - 1) / active);
        for (; jobs.size() < share; ++m_next) {
            Slot& slot = SlotAt(m_next);
            jobs.emplace_back(m_next, std::move(*slot.job));
            slot.job.reset();
        }
    }

    // A small file read from the page cache takes some microseconds here,
    // one from the disk a hundred or more.
    static constexpr std::chrono::microseconds SLOW_JOB {50};

    Task m_task;
    DiskProbe m_diskReads;
    std::mutex m_mutex;
    std::condition_variable m_work;  // jobs are waiting, or stop
    std::condition_variable m_diskWork;  // the same, for the disk workers
    std::condition_variable m_ready;  // the owner's next result is there
    std::vector<Slot> m_slots;  // position % size; free once taken
    std::size_t m_batch;
    std::size_t m_workers;  // those not waiting for the disk
    std::size_t m_diskWorkers;
    std::size_t m_submitted = 0;  // changed by the owner only, under the lock
    std::size_t m_next = 0;  // next position a worker takes on
    std::size_t m_taken = 0;  // changed by the owner only, under the lock
    int m_idle = 0;
    int m_diskIdle = 0;
    std::uint32_t m_diskHistory = 0;  // a bit per batch done, the last lowest: it read from a disk
    bool m_waitsOnDisk = false;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};
