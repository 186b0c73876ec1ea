#pragma once

#include "api/ShareCompositor.h"

#include <QMetaObject>

namespace mosk {

// Where the "Quib" windows cannot be made (no X server to make them on): every start and
// every preview fails, a moment later, with `problem`.
class NullShareCompositor final : public ShareCompositor {
    Q_OBJECT

public:
    explicit NullShareCompositor(QString problem, QObject* parent = nullptr)
        : ShareCompositor(parent), m_problem(std::move(problem)) {}

    void start(const std::vector<ShareWindowSpec>&, const ShareContent&) override {
        QMetaObject::invokeMethod(this, [this] { emit failed(m_problem); }, Qt::QueuedConnection);
    }
    void stop() override {}
    void setContent(const ShareContent&) override {}
    void startPreview(quint64 serial, const SharePreviewRequest&) override {
        QMetaObject::invokeMethod(
            this, [this, serial] { emit previewFailed(serial, m_problem); }, Qt::QueuedConnection);
    }
    void stopPreview() override {}

private:
    QString m_problem;
};

}  // namespace mosk
