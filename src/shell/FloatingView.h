#pragma once

#include <QQuickView>
#include <QSize>
#include <QUrl>
#include <QVariantMap>

#include <memory>

// The program's floating panels (the overlay panel, the Quick Note panel, the toast panel)
// are QML views in frameless tool windows: no title bar, no taskbar entry, transparent around
// what their QML draws. These build them one way. Main thread only.
namespace mosk {
class QmlServices;
}

namespace mosk::floating {

// Sets `view` up as a floating panel: `flags` are added to Qt::Tool | Qt::FramelessWindowHint;
// `resizeMode` says whether the root item follows the window or the window the root item.
void prepare(QQuickView& view, Qt::WindowFlags flags, QQuickView::ResizeMode resizeMode);

// A floating panel (see prepare()) on an engine of its own that finds the static QML modules
// and reads `services` (not owned; they must outlive the view), showing `source` with `initialProperties` set on its
// root item. A valid `size` (pixels) is the window's size before the QML loads. An empty `source` shows nothing (tests
// of the panel's behaviour). Compile errors are logged by Qt; the view then stays empty.
std::unique_ptr<QQuickView> makeView(const QmlServices& services, const QUrl& source,
                                     const QVariantMap& initialProperties, Qt::WindowFlags flags,
                                     QQuickView::ResizeMode resizeMode, QSize size = {});

}  // namespace mosk::floating
