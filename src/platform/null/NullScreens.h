#pragma once

#include "api/Screens.h"

namespace mosk {

// Stands in when the session has no X11 display: the displays as Qt lists them (whole
// displays: nothing is known of panels), the pointer as Qt last saw it, motion on.
class NullScreens final : public Screens {
    Q_OBJECT

public:
    explicit NullScreens(QObject* parent = nullptr);

    QList<ScreenArea> screens() const override;
    QPointF pointerPosition() const override;
    Qt::MouseButtons pressedMouseButtons() const override { return Qt::NoButton; }
    bool reduceMotion() const override { return false; }
};

}  // namespace mosk
