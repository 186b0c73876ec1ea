#include "FloatingView.h"

#include "QmlServices.h"

#include <QQmlEngine>
#include <QSurfaceFormat>

namespace mosk::floating {

void prepare(QQuickView& view, Qt::WindowFlags flags, QQuickView::ResizeMode resizeMode) {
    // An alpha channel, so that the window is see-through around the QML's rounded shapes.
    QSurfaceFormat surface = view.format();
    surface.setAlphaBufferSize(8);
    view.setFormat(surface);
    view.setColor(Qt::transparent);
    view.setFlags(Qt::Tool | Qt::FramelessWindowHint | flags);
    view.setResizeMode(resizeMode);
}

std::unique_ptr<QQuickView> makeView(const QmlServices& services, const QUrl& source,
                                     const QVariantMap& initialProperties, Qt::WindowFlags flags,
                                     QQuickView::ResizeMode resizeMode, QSize size) {
    auto view = std::make_unique<QQuickView>();
    prepare(*view, flags, resizeMode);
    if (size.isValid()) {
        view->resize(size);
    }
    if (!source.isEmpty()) {
        // Static QML modules live under this prefix (Qt 6.4 does not look there by itself).
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        services.exposeTo(*view->engine());
        view->setInitialProperties(initialProperties);
        view->setSource(source);
    }
    return view;
}

}  // namespace mosk::floating
