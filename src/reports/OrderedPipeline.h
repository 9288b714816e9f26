#pragma once

#include <QByteArray>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace orbika {

// Works on the chunks of a stream on other threads while the caller reads on, and hands the results back in the
// order of the chunks: the export and the conversion of a big database use every core, and still write their
// output front to back. Memory holds at most a few chunks and their results at a time, whatever the stream's size.
//
// One thread feeds it (submit, finish). Results are handed to `deliver` on that thread, which may move them away;
// a `deliver` that returns false (an output that failed) ends the work. A worker that runs out of memory makes the
// feeding thread throw std::bad_alloc when that chunk's turn comes.
//
// A result is any default-constructible, movable type. The work finds it empty, with the memory of an earlier chunk
// kept where the type allows: emptied by resize(0) where it has one (QByteArray's clear() would free its memory), else
// by clear(), else made anew.
template <typename Chunk, typename Result = QByteArray> class OrderedPipeline
{
public:
    using Work = std::function<void(Chunk &chunk, Result &result)>;
    using Deliver = std::function<bool(Result &&result)>;

    // `makeWork` is called once for every thread, so each has its own state. Without a second core the work is
    // done on the caller's thread as each chunk comes.
    OrderedPipeline(const std::function<Work()> &makeWork, Deliver deliver)
        : m_deliver(std::move(deliver))
    {
        // A few cores keep up with the reading; more would only hold more chunks in memory.
        const unsigned cores = std::min(std::thread::hardware_concurrency(), 4u);
        if (cores < 2) {
            m_inline = makeWork();
            return;
        }
        m_slots.resize(2 * cores + 2);
        for (unsigned i = 0; i < cores; ++i)
            m_threads.emplace_back([this, work = makeWork()] { run(work); });
    }

    ~OrderedPipeline()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_workReady.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }

    OrderedPipeline(const OrderedPipeline &) = delete;
    OrderedPipeline &operator=(const OrderedPipeline &) = delete;

    // Queues a chunk, handing on meanwhile every result that is ready. False once a delivery has failed.
    bool submit(Chunk chunk)
    {
        if (m_inline) {
            empty(m_inlineResult);
            m_inline(chunk, m_inlineResult);
            return m_deliver(std::move(m_inlineResult));
        }
        const qsizetype slotCount = qsizetype(m_slots.size());
        while (m_submitted - m_delivered >= slotCount) {
            if (!deliverNext())
                return false;
        }
        Slot &slot = m_slots[std::size_t(m_submitted % slotCount)];
        slot.chunk = std::move(chunk);
        empty(slot.result);
        {
            const std::lock_guard lock(m_mutex);
            slot.state = Slot::Queued;
            ++m_submitted;
        }
        m_workReady.notify_one();
        while (m_delivered < m_submitted && isDone(m_delivered)) {
            if (!deliverNext())
                return false;
        }
        return true;
    }

    // A chunk that has been worked on, emptied by the caller, or a new one: reusing them spares the system setting
    // up fresh memory for every chunk.
    Chunk spare()
    {
        if (m_spares.empty())
            return Chunk();
        Chunk chunk = std::move(m_spares.back());
        m_spares.pop_back();
        return chunk;
    }

    // Hands on every result still to come. False when a delivery failed.
    bool finish()
    {
        while (m_delivered < m_submitted) {
            if (!deliverNext())
                return false;
        }
        return true;
    }

private:
    struct Slot
    {
        enum State { Free, Queued, Done, Failed };
        Chunk chunk;
        Result result;
        State state = Free;
    };

    static void empty(Result &result)
    {
        if constexpr (requires { result.resize(0); })
            result.resize(0);
        else if constexpr (requires { result.clear(); })
            result.clear();
        else
            result = Result();
    }

    bool isDone(qsizetype sequence)
    {
        const std::lock_guard lock(m_mutex);
        return m_slots[std::size_t(sequence % qsizetype(m_slots.size()))].state >= Slot::Done;
    }

    bool deliverNext()
    {
        Slot &slot = m_slots[std::size_t(m_delivered % qsizetype(m_slots.size()))];
        {
            std::unique_lock lock(m_mutex);
            m_slotDone.wait(lock, [&slot] { return slot.state >= Slot::Done; });
        }
        if (slot.state == Slot::Failed)
            throw std::bad_alloc();
        const bool delivered = m_deliver(std::move(slot.result));
        m_spares.push_back(std::move(slot.chunk));
        slot.chunk = Chunk();
        {
            const std::lock_guard lock(m_mutex);
            slot.state = Slot::Free;
            ++m_delivered;
        }
        return delivered;
    }

    void run(const Work &work)
    {
        for (;;) {
            Slot *slot = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_workReady.wait(lock, [this] { return m_stopping || m_taken < m_submitted; });
                if (m_stopping)
                    return;
                slot = &m_slots[std::size_t(m_taken % qsizetype(m_slots.size()))];
                ++m_taken;
            }
            typename Slot::State state = Slot::Done;
            try {
                work(slot->chunk, slot->result);
            } catch (const std::bad_alloc &) {
                state = Slot::Failed;
            }
            {
                const std::lock_guard lock(m_mutex);
                slot->state = state;
            }
            m_slotDone.notify_all();
        }
    }

    Deliver m_deliver;
    Work m_inline;
    Result m_inlineResult;
    std::vector<Slot> m_slots;
    std::vector<Chunk> m_spares;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_slotDone;
    qsizetype m_submitted = 0; // chunks queued so far
    qsizetype m_taken = 0; // chunks a worker has taken
    qsizetype m_delivered = 0; // results handed on
    bool m_stopping = false;
};

} // namespace orbika
