#pragma once

#include "api/TextRecognizer.h"

#include <QTimer>

namespace mosk {

// Recognition as the test scripts it: each request waits until finishNext(), which delivers
// the lines set by setLines() (or nothing after failNextRecognition) for the oldest request.
class FakeTextRecognizer final : public TextRecognizer {
    Q_OBJECT

public:
    using TextRecognizer::TextRecognizer;

    QString problem() const override { return {}; }
    RequestId recognize(const QImage& image) override {
        m_pending.append({m_nextId, std::exchange(m_failNext, false)});
        m_lastImage = image;
        if (m_finishesByItself) {
            QTimer::singleShot(0, this, [this] { finishNext(); });
        }
        return m_nextId++;
    }
    void cancel(RequestId id) override {
        m_pending.removeIf([id](const Pending& pending) { return pending.id == id; });
    }

    void setLines(QList<RecognizedText> lines) { m_lines = std::move(lines); }
    void failNextRecognition() { m_failNext = true; }
    // Every request is delivered on the next turn of the event loop (a program run on fakes).
    void setFinishesByItself(bool finishes) { m_finishesByItself = finishes; }
    bool finishNext() {
        if (m_pending.isEmpty()) {
            return false;
        }
        const Pending request = m_pending.takeFirst();
        emit recognized(request.id, request.fails ? QList<RecognizedText>{} : m_lines);
        return true;
    }
    int pendingCount() const { return static_cast<int>(m_pending.size()); }
    const QImage& lastImage() const { return m_lastImage; }

private:
    struct Pending {
        RequestId id;
        bool fails;
    };
    QList<RecognizedText> m_lines;
    QList<Pending> m_pending;
    QImage m_lastImage;
    bool m_failNext = false;
    bool m_finishesByItself = false;
    RequestId m_nextId = 1;
};

}  // namespace mosk
