#pragma once

#include "api/AudioInput.h"

namespace mosk {

// Stands in where no sound server can be reached: every start fails with the message the
// follower shows for a missing microphone.
class NullAudioInput final : public AudioInput {
    Q_OBJECT

public:
    using AudioInput::AudioInput;

    void start(int, std::shared_ptr<AudioChannel>) override {
        QMetaObject::invokeMethod(
            this, [this] { emit failed(tr("No microphone input is available.")); }, Qt::QueuedConnection);
    }
    void stop() override {}
};

}  // namespace mosk
