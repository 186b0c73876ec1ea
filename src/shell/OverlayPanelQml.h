#pragma once

#include "OverlayPanel.h"

#include <QQuickView>
#include <QtQml/qqmlregistration.h>

// QML reads the overlay's window (`Window.window`) as an OverlayPanel for its appearance;
// neither type is made from QML. QQuickView is declared as well because Qt Quick's own type
// information stops at QQuickWindow.
namespace mosk::qml {

struct QuickViewForeign {
    Q_GADGET
    QML_FOREIGN(QQuickView)
    QML_ANONYMOUS
};

struct OverlayPanelForeign {
    Q_GADGET
    QML_FOREIGN(mosk::OverlayPanel)
    QML_NAMED_ELEMENT(OverlayPanel)
    QML_UNCREATABLE("The overlay panel is made by the overlay controller.")
};

}  // namespace mosk::qml
