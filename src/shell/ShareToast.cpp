#include "ShareToast.h"

#include "CaptureProtection.h"
#include "FloatingView.h"
#include "api/Scheduler.h"
#include "api/Screens.h"
#include "api/WindowSystem.h"

#include <QQuickItem>
#include <QQuickView>
#include <QtMath>

namespace mosk {

const QUrl ShareToast::kView(QStringLiteral("qrc:/qt/qml/Mosk/Shell/ShareToastView.qml"));

ShareToast::ShareToast(Dependencies dependencies, QObject* parent) : QObject(parent), m_deps(std::move(dependencies)) {}

ShareToast::~ShareToast() = default;

void ShareToast::show(const QString& symbol, const QString& title, const QString& detail) {
    m_symbol = symbol;
    m_title = title;
    m_detail = detail;
    m_isShown = true;
    const quint64 generation = ++m_generation;
    emit changed();
    if (!m_deps.view.isEmpty()) {
        if (m_window == nullptr) {
            m_window = floating::makeView(m_deps.view, {{QStringLiteral("toast"), QVariant::fromValue<QObject*>(this)}},
                                          Qt::WindowDoesNotAcceptFocus, QQuickView::SizeViewToRootObject);
        }
        place();
        m_deps.windowSystem.prepareWindow(m_window.get(), WindowLevel::Panel);
        m_deps.protection.apply(m_window.get());
        m_deps.windowSystem.orderFront(m_window.get());
    }
    m_deps.scheduler.after(kLifetime, this, [this, generation] {
        if (generation == m_generation) {
            dismiss();
        }
    });
}

void ShareToast::dismiss() {
    ++m_generation;
    if (m_window != nullptr) {
        m_window->hide();
    }
    if (m_isShown) {
        m_isShown = false;
        emit changed();
    }
}

void ShareToast::place() {
    const auto display = m_deps.screens.displayUnderPointer();
    if (!display || m_window == nullptr) {
        return;
    }
    if (auto* view = qobject_cast<QQuickView*>(m_window.get()); view != nullptr && view->rootObject() != nullptr) {
        view->resize(qCeil(view->rootObject()->implicitWidth()), qCeil(view->rootObject()->implicitHeight()));
    }
    const QRectF visible = display->visibleFrame;
    m_window->setPosition(qRound(visible.center().x() - m_window->width() / 2.0), qRound(visible.top() + kTopMargin));
}

}  // namespace mosk
