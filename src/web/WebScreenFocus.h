#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace mosk::WebScreen {

// The web start screen's focus requests: each change of `request` makes the shown start
// screen's field take the keyboard focus. Main thread only.
class AddressFocus : public QObject {
    Q_OBJECT
    Q_PROPERTY(int request READ request NOTIFY requestChanged)

public:
    using QObject::QObject;

    int request() const { return m_request; }
    // Raises `request` by one on the next turn of the event loop, after the caller (who shows
    // the web screen in the same turn) has finished.
    void requestAddressFocus();

signals:
    void requestChanged();

private:
    int m_request = 0;
};

}  // namespace mosk::WebScreen
