#pragma once

#include "api/ShareCompositor.h"

#include <optional>
#include <utility>

namespace mosk {

// Windows as the test lets them come: start() is answered when the test calls finishStart()
// (each window numbered from `firstWindowId` on), or fails with `failNextStart`; fail() reports
// a later fault. Preview frames come when the test sends them (sendPreviewFrame). What was
// asked is kept for checks.
class FakeShareCompositor final : public ShareCompositor {
    Q_OBJECT

public:
    using ShareCompositor::ShareCompositor;

    void start(const std::vector<ShareWindowSpec>& windows, const ShareContent& content) override {
        ++startCount;
        specs = windows;
        this->content = content;
        pending = true;
        running = false;
        if (m_finishesByItself) {
            QMetaObject::invokeMethod(this, [this] { finishStart(); }, Qt::QueuedConnection);
        }
    }
    void stop() override {
        ++stopCount;
        pending = false;
        running = false;
        windowIds.clear();
    }
    void setContent(const ShareContent& content) override {
        this->content = content;
        ++contentCount;
    }

    void startPreview(quint64 serial, const SharePreviewRequest& request) override {
        ++previewStartCount;
        preview = request;
        previewSerial = serial;
    }
    void stopPreview() override {
        ++previewStopCount;
        preview.reset();
    }
    // A frame of the running preview, of one colour; false when no preview runs.
    bool sendPreviewFrame(QColor colour = Qt::green) {
        if (!preview) {
            return false;
        }
        QImage frame(preview->size, QImage::Format_RGB32);
        frame.fill(colour);
        emit previewFrame(previewSerial, frame);
        return true;
    }

    // Answers every start by itself in the next turn of the event loop (the program on fakes).
    void setFinishesByItself(bool finishes) { m_finishesByItself = finishes; }
    void failNextStart(QString problem) { m_failure = std::move(problem); }
    // Answers the pending start; false when none is pending.
    bool finishStart() {
        if (!pending) {
            return false;
        }
        pending = false;
        if (!m_failure.isEmpty()) {
            emit failed(std::exchange(m_failure, {}));
            return true;
        }
        windowIds.clear();
        for (std::size_t i = 0; i < specs.size(); ++i) {
            windowIds.append(firstWindowId + static_cast<WindowId>(i));
        }
        running = true;
        emit started(windowIds);
        return true;
    }
    // A fault after the start: the windows are gone.
    void fail(const QString& problem) {
        running = false;
        windowIds.clear();
        emit failed(problem);
    }

    WindowId firstWindowId = 9000;
    std::vector<ShareWindowSpec> specs;
    ShareContent content;
    QList<WindowId> windowIds;
    bool pending = false;
    bool running = false;
    int startCount = 0;
    int stopCount = 0;
    int contentCount = 0;
    std::optional<SharePreviewRequest> preview;
    quint64 previewSerial = 0;
    int previewStartCount = 0;
    int previewStopCount = 0;

private:
    QString m_failure;
    bool m_finishesByItself = false;
};

}  // namespace mosk
