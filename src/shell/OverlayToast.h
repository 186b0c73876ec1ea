#pragma once

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

namespace mosk {

// A short notice on the overlay: a symbol name (such as "display") and a message. Every
// flash makes a new id, so equal texts flashed twice are still two toasts. A `notice` is one
// that matters (see OverlayController::notify): it shows whole, on more lines if need be.
struct OverlayToast {
    Q_GADGET
    QML_VALUE_TYPE(overlayToast)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool notice MEMBER notice)

public:
    QUuid id;
    QString symbol;
    QString text;
    bool notice = false;

    QString idText() const { return id.toString(QUuid::WithoutBraces); }
    friend bool operator==(const OverlayToast&, const OverlayToast&) = default;
};

}  // namespace mosk
