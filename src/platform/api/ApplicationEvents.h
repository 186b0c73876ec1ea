#pragma once

#include <QObject>
#include <QPalette>

class QWindow;

namespace mosk {

// The few events of the whole application that services watch: the desktop's palette
// changing, and a window of ours being shown or getting its native window. Main thread only.
class ApplicationEvents : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The application's palette now (the desktop's colours).
    virtual QPalette palette() const = 0;

signals:
    // The application's palette changed (the desktop switched between light and dark).
    void paletteChanged();
    // `window` is being shown, or Qt just made its native window.
    void windowReady(QWindow* window);
};

}  // namespace mosk
