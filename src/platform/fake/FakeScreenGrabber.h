#pragma once

#include "api/ScreenGrabber.h"

namespace mosk {

// Frames as the test sets them. A request stays pending until finishNext(), which delivers
// the desktop image's part for the request's area (black outside it), or a null frame after
// failNextGrab. The last request's area and left-out windows are kept for checks.
class FakeScreenGrabber final : public ScreenGrabber {
    Q_OBJECT

public:
    using ScreenGrabber::ScreenGrabber;

    QString problem() const override { return m_problem; }
    RequestId grab(const QRect& area, const QList<WindowId>& leftOut) override;

    // The whole desktop, its top-left corner at (0, 0).
    void setDesktop(QImage desktop) { m_desktop = std::move(desktop); }
    void setProblem(QString problem) { m_problem = std::move(problem); }
    void failNextGrab() { m_failNext = true; }
    // Every request is delivered on the next turn of the event loop (a program run on fakes).
    void setFinishesByItself(bool finishes) { m_finishesByItself = finishes; }
    // Delivers the oldest pending request; false when none is pending.
    bool finishNext();

    int pendingCount() const { return static_cast<int>(m_pending.size()); }
    int requestCount() const { return m_requestCount; }
    QRect lastArea() const { return m_lastArea; }
    QList<WindowId> lastLeftOut() const { return m_lastLeftOut; }

private:
    struct Pending {
        RequestId id;
        QRect area;
        bool fails;
    };
    QImage m_desktop;
    QString m_problem;
    bool m_failNext = false;
    bool m_finishesByItself = false;
    RequestId m_nextId = 1;
    QList<Pending> m_pending;
    int m_requestCount = 0;
    QRect m_lastArea;
    QList<WindowId> m_lastLeftOut;
};

}  // namespace mosk
