#pragma once

#include "api/MicrophoneUsers.h"

#include <QTimer>

namespace mosk {

// Without a sound server: every query fails (later, as a real one would).
class NullMicrophoneUsers final : public MicrophoneUsers {
    Q_OBJECT

public:
    using MicrophoneUsers::MicrophoneUsers;

    void query() override {
        QTimer::singleShot(0, this, [this] { emit failed(QStringLiteral("no sound server")); });
    }
};

}  // namespace mosk
