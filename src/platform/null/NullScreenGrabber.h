#pragma once

#include "api/ScreenGrabber.h"

#include <QTimer>

namespace mosk {

// Where the screen cannot be read (no X11 display): every frame fails, and problem() says why.
class NullScreenGrabber final : public ScreenGrabber {
    Q_OBJECT

public:
    using ScreenGrabber::ScreenGrabber;

    QString problem() const override {
        return tr("Quib cannot read the screen in this session. Screenshots and text from an area "
                  "need an X11 desktop.");
    }
    RequestId grab(const QRect&, const QList<WindowId>&) override {
        const RequestId id = m_nextId++;
        QTimer::singleShot(0, this, [this, id] { emit grabbed(id, QImage()); });
        return id;
    }

private:
    RequestId m_nextId = 1;
};

}  // namespace mosk
