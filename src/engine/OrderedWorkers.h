#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Worker threads for a run when the user has not chosen: one per core.
inline int DefaultWorkerThreads()
{
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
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
    // worker: which of the threads runs it, 0 .. threads-1, so that each can
    // keep buffers of its own. Must not touch what the consumer changes.
    using Task = std::function<Result(std::size_t position, int worker)>;

    OrderedWorkers(int threads, std::size_t count, Task task, std::size_t window = 256)
        : m_task(std::move(task)), m_count(count), m_slots(threads > 1 ? std::max<std::size_t>(window, 1) : 0)
    {
        if (threads > 1 && count > 0) {
            m_threads.reserve(static_cast<std::size_t>(threads));
            for (int worker = 0; worker < threads; ++worker)
                m_threads.emplace_back([this, worker] { Work(worker); });
        }
    }

    ~OrderedWorkers() { Stop(); }

    OrderedWorkers(const OrderedWorkers&) = delete;
    OrderedWorkers& operator=(const OrderedWorkers&) = delete;

    // The result of the next position not yet taken; waits for a worker to
    // have it ready. A task's exception is thrown here.
    Result Take()
    {
        if (m_threads.empty())
            return m_task(m_taken++, 0);
        std::unique_lock<std::mutex> lock(m_mutex);
        Slot& slot = m_slots[m_taken % m_slots.size()];
        m_consumerWaiting = true;
        m_ready.wait(lock, [&slot] { return slot.done; });
        m_consumerWaiting = false;
        Slot taken = std::move(slot);
        slot = Slot{};
        ++m_taken;
        lock.unlock();
        m_room.notify_one();
        if (taken.failure)
            std::rethrow_exception(taken.failure);
        return std::move(*taken.value);
    }

    // Workers finish the task they are in (a stop request makes that quick)
    // and are joined. Until then they may read whatever the task reads, so
    // a consumer that removes or moves what the tasks read (the records of
    // a run) calls this first.
    void Stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_room.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }

private:
    struct Slot
    {
        bool done = false;
        std::optional<Result> value;
        std::exception_ptr failure;
    };

    void Work(int worker)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_room.wait(lock, [this] { return m_stop || m_next >= m_count || m_next < m_taken + m_slots.size(); });
            if (m_stop || m_next >= m_count)
                return;
            const std::size_t position = m_next++;
            lock.unlock();
            Slot slot;
            try {
                slot.value.emplace(m_task(position, worker));
            } catch (...) {
                slot.failure = std::current_exception();
            }
            slot.done = true;
            lock.lock();
            m_slots[position % m_slots.size()] = std::move(slot);
            if (m_consumerWaiting && position == m_taken)
                m_ready.notify_one();
        }
    }

    Task m_task;
    std::size_t m_count;
    std::mutex m_mutex;
    std::condition_variable m_ready;  // the consumer's next result is there
    std::condition_variable m_room;   // the window moved on
    std::vector<Slot> m_slots;        // position % size; free once taken
    std::size_t m_next = 0;           // next position a worker takes on
    std::size_t m_taken = 0;          // positions the consumer has taken
    bool m_stop = false;
    bool m_consumerWaiting = false;
    std::vector<std::thread> m_threads;
};
