#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace mosk {

// One display. Rectangles are in global desktop pixels with y growing downwards.
struct ScreenArea {
    QString name;         // the display's own name, shown to the user
    QRectF frame;         // the whole display
    QRectF visibleFrame;  // without panels and docks reserved by the desktop
    // What names the display for as long as it is connected, whatever its place: the RandR
    // output's name ("HDMI-1"); empty where the platform has none (then the name stands in).
    QString id = {};

    // The id, or the name where there is no id.
    QString stableId() const { return id.isEmpty() ? name : id; }

    friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

// Displays, the pointer and the desktop's motion setting. Main thread only.
class Screens : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // In the desktop's order; the first one is the primary display. Empty without displays.
    virtual QList<ScreenArea> screens() const = 0;
    virtual QPointF pointerPosition() const = 0;
    // Buttons held right now anywhere on the desktop (also during a window-manager drag).
    virtual Qt::MouseButtons pressedMouseButtons() const = 0;
    // The desktop asks for reduced motion (animations become immediate).
    virtual bool reduceMotion() const = 0;
    // Starts reading the desktop's motion setting where that takes time (once; the program
    // asks once its first window is on screen): until it is read, reduceMotion() says false.
    virtual void readMotionSetting() {}

    // The display under the pointer: the first whose frame holds it, else the first (the
    // primary) display; none without displays. Where panels open for the user.
    std::optional<ScreenArea> displayUnderPointer() const {
        const QList<ScreenArea> all = screens();
        if (all.isEmpty()) {
            return std::nullopt;
        }
        const QPointF pointer = pointerPosition();
        for (const ScreenArea& display : all) {
            if (display.frame.contains(pointer)) {
                return display;
            }
        }
        return all.first();
    }

signals:
    void screensChanged();
};

}  // namespace mosk
