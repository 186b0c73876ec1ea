#pragma once

#include "api/WindowSystem.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

namespace mosk {

// Frozen frames of the desktop without chosen windows: the program's own windows whose
// capture protection is on, and later any window a share setup keeps private.
//
// Areas are in global desktop pixels (y downwards, the X screen's own pixels). A left-out
// window is named by any window id inside it (a client window or its window-manager frame):
// the whole top-level window it belongs to is left out, and what lies below it shows instead.
// Main thread only; `grabbed` is emitted on the main thread, never from inside grab().
class ScreenGrabber : public QObject {
    Q_OBJECT

public:
    using RequestId = quint64;

    using QObject::QObject;

    // Empty while frames can be taken; otherwise, in the user's words, why they cannot.
    virtual QString problem() const = 0;

    // Starts taking one frame of `area` without `leftOut`. The result arrives as `grabbed`
    // with the returned id. The frame is `area`'s size; parts of `area` outside every display
    // are black.
    virtual RequestId grab(const QRect& area, const QList<WindowId>& leftOut) = 0;

signals:
    // `frame` is null when the frame could not be taken.
    void grabbed(mosk::ScreenGrabber::RequestId id, const QImage& frame);
};

}  // namespace mosk
