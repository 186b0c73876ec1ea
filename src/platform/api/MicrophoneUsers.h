#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

namespace mosk {

// A stream recording from an input right now.
struct MicrophoneUse {
    std::int64_t pid = 0;  // the recording process (application.process.id), 0 when unknown
    QString application;   // application.name, for a log

    friend bool operator==(const MicrophoneUse&, const MicrophoneUse&) = default;
};

// Which other processes record from a microphone. The answer comes later, on the main thread,
// from work off it. Main thread only.
class MicrophoneUsers : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Asks the sound server; answered by found() or failed(). A query asked while one runs
    // is answered by that one.
    virtual void query() = 0;

signals:
    // The recordings running now, except those of this program, those from a monitor of an
    // output, paused (corked) ones and level meters.
    void found(const std::vector<mosk::MicrophoneUse>& uses);
    // No answer (no sound server); for a log.
    void failed(const QString& problem);
};

}  // namespace mosk
