#pragma once

#include "api/AudioInput.h"
#include "api/TaskRunner.h"

#include <memory>
#include <optional>

namespace mosk {

// The microphone through libpulse (PulseAudio, or PipeWire's pulse server): a record stream
// on the default source, mono 16-bit at the asked rate, in fragments of about 20 ms (without
// an explicit fragment size the server hands over the first audio only after seconds; each
// fragment's length adds to the delay before a spoken word is marked). The
// stream runs on the adapter's own worker thread and writes straight into the AudioChannel;
// level readings come to the main thread at most every 0.08 s.
//
// Main thread only; the worker runs through the TaskRunner, so nothing of a stopped capture
// is delivered. No server or no source fail with "No microphone input is available."; a default
// input that is the monitor of an output (which would record what the computer plays, not the
// user) fails with a message that says so.
class AudioInputPulse final : public AudioInput {
    Q_OBJECT

public:
    explicit AudioInputPulse(std::unique_ptr<TaskRunner> runner, QObject* parent = nullptr);
    ~AudioInputPulse() override;

    void start(int sampleRateHz, std::shared_ptr<AudioChannel> into) override;
    void stop() override;

    struct Capture;

private:
    void captureNext();

    std::unique_ptr<TaskRunner> m_runner;
    std::optional<TaskRunner::Id> m_task;
    std::shared_ptr<Capture> m_capture;
};

}  // namespace mosk
