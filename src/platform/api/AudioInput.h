#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace mosk {

class AudioChannel;

// The microphone: captures mono 16-bit audio at a given rate on the adapter's own thread,
// straight into an AudioChannel, and reports the input level. Used from the main thread; its
// signals arrive there. One capture at a time.
class AudioInput : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts capturing at `sampleRateHz` into `into`. Answers with started() or, when no
    // input can be opened, failed() with a description a user can read.
    virtual void start(int sampleRateHz, std::shared_ptr<AudioChannel> into) = 0;
    // Stops capturing. No signal of the stopped capture arrives afterwards. Harmless when
    // nothing runs.
    virtual void stop() = 0;

signals:
    void started();
    // The capture could not start, or ended on its own (the server went away).
    void failed(const QString& description);
    // The input level 0...1, at most every 0.08 s while capturing.
    void levelChanged(double level);
};

}  // namespace mosk
