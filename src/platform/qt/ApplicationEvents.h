#pragma once

#include <QObject>

class QWindow;

namespace mosk {

// The program's one filter over the events of the whole application: it passes on, as
// signals, the few kinds that services watch (a new palette; a window shown or given its
// native surface). Made on first use, owned by the application object. Main thread only.
class ApplicationEvents final : public QObject {
    Q_OBJECT

public:
    // Null before the application object exists.
    static ApplicationEvents* instance();

signals:
    // The application's palette changed (the desktop switched between light and dark).
    void paletteChanged();
    // `window` is being shown, or Qt just made its native window.
    void windowReady(QWindow* window);

private:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace mosk
