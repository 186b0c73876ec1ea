#pragma once

#include "api/TextRecognizer.h"

#include <QSet>
#include <QTimer>

namespace mosk {

// Where text recognition is not installed: every request gives no lines, and problem() says why.
class NullTextRecognizer final : public TextRecognizer {
    Q_OBJECT

public:
    explicit NullTextRecognizer(QString problem, QObject* parent = nullptr)
        : TextRecognizer(parent), m_problem(std::move(problem)) {}

    QString problem() const override { return m_problem; }
    RequestId recognize(const QImage&) override {
        const RequestId id = m_nextId++;
        QTimer::singleShot(0, this, [this, id] {
            if (!m_cancelled.remove(id)) {
                emit recognized(id, {});
            }
        });
        return id;
    }
    void cancel(RequestId id) override { m_cancelled.insert(id); }

private:
    QString m_problem;
    QSet<RequestId> m_cancelled;
    RequestId m_nextId = 1;
};

}  // namespace mosk
