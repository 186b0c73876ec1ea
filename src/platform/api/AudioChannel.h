#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace mosk {

// Audio on its way from the microphone thread to the recogniser's thread: an unbounded
// first-in first-out queue of 16-bit mono sample blocks that never drops input. Any thread
// may append and finish; one thread takes. The main thread only makes and finishes it, so
// audio never queues on the main thread.
//
// Wake-ups are sent while the lock is held, so each one is ordered before whatever the next
// holder of the lock does, the taker's last look before it drops the channel included.
class AudioChannel {
public:
    // Appends one block; ignored once the channel is finished.
    void append(std::vector<std::int16_t> samples) {
        std::lock_guard lock(m_mutex);
        if (m_finished || samples.empty()) {
            return;
        }
        m_blocks.push_back(std::move(samples));
        m_ready.notify_all();
    }

    // Ends the input: takers get what is queued, then learn that nothing more comes.
    void finish() {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_ready.notify_all();
    }

    bool isFinished() const {
        std::lock_guard lock(m_mutex);
        return m_finished;
    }

    // Takes the oldest block, waiting at most `wait` for one. An empty optional means the
    // wait ran out (or the channel is finished and drained: see isDrained()).
    std::optional<std::vector<std::int16_t>> take(std::chrono::milliseconds wait) {
        std::unique_lock lock(m_mutex);
        m_ready.wait_for(lock, wait, [this] { return !m_blocks.empty() || m_finished; });
        if (m_blocks.empty()) {
            return std::nullopt;
        }
        auto block = std::move(m_blocks.front());
        m_blocks.pop_front();
        return block;
    }

    // Finished and nothing left to take.
    bool isDrained() const {
        std::lock_guard lock(m_mutex);
        return m_finished && m_blocks.empty();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::vector<std::int16_t>> m_blocks;
    bool m_finished = false;
};

}  // namespace mosk
