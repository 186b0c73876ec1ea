#pragma once

#include "api/MicrophoneUsers.h"
#include "api/TaskRunner.h"

#include <functional>
#include <memory>
#include <optional>

namespace mosk {

// Microphone users through libpulse (PulseAudio, or PipeWire's pulse server). libpulse is
// loaded at the first query, on the worker thread; the connection (a threaded main loop) stays
// open for the next queries and is made again when the server has gone.
//
// A query lists the source outputs and the sources: a recording counts unless it is corked,
// records from the monitor of an output, belongs to this process, or is a level meter (a
// peak-detect stream, as volume controls open). Answers come on the main thread. Main thread only.
class MicrophoneUsersPulse final : public MicrophoneUsers {
    Q_OBJECT

public:
    // The worker thread is made by `makeRunner` at the first query, not at start-up.
    explicit MicrophoneUsersPulse(std::function<std::unique_ptr<TaskRunner>()> makeRunner, QObject* parent = nullptr);
    ~MicrophoneUsersPulse() override;

    void query() override;

    struct Connection;

private:
    std::function<std::unique_ptr<TaskRunner>()> m_makeRunner;
    std::unique_ptr<TaskRunner> m_runner;
    std::shared_ptr<Connection> m_connection;
    std::optional<TaskRunner::Id> m_task;
};

}  // namespace mosk
