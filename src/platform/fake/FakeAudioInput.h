#pragma once

#include "api/AudioInput.h"

namespace mosk {

// A microphone that records what it is asked and answers only when the test says.
class FakeAudioInput final : public AudioInput {
    Q_OBJECT

public:
    using AudioInput::AudioInput;

    void start(int sampleRateHz, std::shared_ptr<AudioChannel> into) override {
        ++m_startCount;
        m_sampleRateHz = sampleRateHz;
        m_channel = std::move(into);
    }
    void stop() override {
        ++m_stopCount;
        m_channel.reset();
    }

    void finishStart() { emit started(); }
    void fail(const QString& description) { emit failed(description); }
    void reportLevel(double level) { emit levelChanged(level); }

    int startCount() const { return m_startCount; }
    int stopCount() const { return m_stopCount; }
    int sampleRateHz() const { return m_sampleRateHz; }
    // Where the running capture writes; empty once stopped.
    const std::shared_ptr<AudioChannel>& channel() const { return m_channel; }

private:
    int m_startCount = 0;
    int m_stopCount = 0;
    int m_sampleRateHz = 0;
    std::shared_ptr<AudioChannel> m_channel;
};

}  // namespace mosk
