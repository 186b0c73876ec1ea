#include "FakeScreenGrabber.h"

#include <QPainter>
#include <QTimer>

namespace mosk {

ScreenGrabber::RequestId FakeScreenGrabber::grab(const QRect& area, const QList<WindowId>& leftOut) {
    const RequestId id = m_nextId++;
    m_pending.append({id, area, std::exchange(m_failNext, false)});
    ++m_requestCount;
    m_lastArea = area;
    m_lastLeftOut = leftOut;
    if (m_finishesByItself) {
        QTimer::singleShot(0, this, [this] { finishNext(); });
    }
    return id;
}

bool FakeScreenGrabber::finishNext() {
    if (m_pending.isEmpty()) {
        return false;
    }
    const Pending request = m_pending.takeFirst();
    QImage frame;
    if (!request.fails && !request.area.isEmpty()) {
        frame = QImage(request.area.size(), QImage::Format_RGB32);
        frame.fill(Qt::black);
        QPainter painter(&frame);
        painter.drawImage(-request.area.topLeft(), m_desktop);
    }
    emit grabbed(request.id, frame);
    return true;
}

}  // namespace mosk
