/*
 * Keeps one toast's content and drives its window through showing, fading and hiding. show()
 * stores the content, makes the window on first use, places it and schedules the dismissal;
 * dismiss() fades it out and keeps the hidden window for reuse. Scheduled callbacks are not
 * cancelled: they carry the generation they were made in and do nothing once m_generation has
 * moved on.
 */
#include "ShareToast.h"

#include "CaptureProtection.h"
#include "FloatingView.h"
#include "api/Scheduler.h"
#include "api/Screens.h"
#include "api/WindowSystem.h"

#include <QQuickItem>
#include <QQuickView>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace mosk {

const QUrl ShareToast::kView(QStringLiteral("qrc:/qt/qml/Mosk/Shell/ShareToastView.qml"));

ShareToast::ShareToast(Dependencies dependencies, QObject* parent) : QObject(parent), m_deps(std::move(dependencies)) {}

ShareToast::~ShareToast() = default;

void ShareToast::show(const QString& symbol, const QString& title, const QString& detail,
                      std::optional<Action> action) {
    m_symbol = symbol;
    m_title = title;
    m_detail = detail;
    m_action = std::move(action);
    m_isShown = true;
    // Outdates the callbacks of the toast before: if A is shown at 0 ms and B at 3000, A's
    // dismissal at 3500 finds 1 against 2 and leaves B up.
    const quint64 generation = ++m_generation;
    emit changed();
    if (!m_deps.view.isEmpty()) {
        if (m_window == nullptr) {
            // It takes clicks on its button but never the keyboard.
            m_window = floating::makeView(m_deps.qml, m_deps.view,
                                          {{QStringLiteral("toast"), QVariant::fromValue<QObject*>(this)}},
                                          Qt::WindowDoesNotAcceptFocus, QQuickView::SizeViewToRootObject);
            // Untitled, Qt would title it "Quib", the name of the window meant for sharing.
            m_window->setTitle(tr("Private notice"));
        }
        place();
        m_deps.windowSystem.prepareWindow(m_window.get(), WindowLevel::Panel);
        m_deps.protection.apply(m_window.get());
        // Transparent before it comes to the front, or it could flash at full alpha before the
        // fade-in.
        m_deps.windowSystem.setOpacity(m_window.get(), 0);
        m_deps.windowSystem.orderFront(m_window.get());
        fade(0, 1, kFadeIn, generation);
    }
    m_deps.scheduler.after(m_action ? kLifetimeWithAction : kLifetime, this, [this, generation] {
        if (generation == m_generation) {
            dismiss();
        }
    });
}

void ShareToast::dismiss() {
    if (!m_isShown) {
        return;
    }
    // Stops a fade-in still under way, whose steps would otherwise mix with the fade-out.
    const quint64 generation = ++m_generation;
    m_isShown = false;
    emit changed();
    if (m_window != nullptr) {
        fade(1, 0, kFadeOut, generation);
    }
}

void ShareToast::performAction() {
    if (!m_isShown || !m_action) {
        return;
    }
    const quint64 generation = m_generation;
    // The work may show another toast: that one stays.
    if (m_action->run) {
        // A copy, because the work may call show(), which replaces m_action and would destroy the
        // function while it runs.
        const std::function<void()> run = m_action->run;
        run();
    }
    if (generation == m_generation) {
        dismiss();
    }
}

double ShareToast::detailWidth(double measuredWidth) {
    // 250.3 gives 251 + 4 = 255; 100 is raised to 200 and 500 is cut to 360.
    return std::min(std::max(std::ceil(measuredWidth) + 4, kMinimumDetailWidth), kMaximumDetailWidth);
}

void ShareToast::fade(double from, double to, std::chrono::milliseconds duration, quint64 generation) {
    QQuickWindow* window = m_window.get();
    const auto finish = [this, window, to] {
        if (to <= 0) {
            window->hide();
        }
        m_deps.windowSystem.setOpacity(window, to <= 0 ? 1 : to);
    };
    if (!m_deps.windowSystem.hasCompositor()) {
        finish();
        return;
    }
    m_deps.windowSystem.setOpacity(window, from);
    // Whole steps: 200 ms over 16 gives 12, the first at 16 ms with 1/12 of the change, the last
    // exactly at 200 ms.
    const auto steps = std::max<qint64>(1, duration / kFadeStep);
    for (qint64 step = 1; step <= steps; ++step) {
        const double value = from + (to - from) * double(step) / double(steps);
        m_deps.scheduler.after(duration * step / steps, this, [this, window, generation, value, finish, step, steps] {
            if (generation != m_generation || m_window.get() != window) {
                return;
            }
            if (step == steps) {
                finish();
            } else {
                m_deps.windowSystem.setOpacity(window, value);
            }
        });
    }
}

void ShareToast::place() {
    const auto display = m_deps.screens.displayUnderPointer();
    if (!display || m_window == nullptr) {
        return;
    }
    // Sized to the new content first, since the centring below uses the window's width.
    if (auto* view = qobject_cast<QQuickView*>(m_window.get()); view != nullptr && view->rootObject() != nullptr) {
        view->resize(qCeil(view->rootObject()->implicitWidth()), qCeil(view->rootObject()->implicitHeight()));
    }
    const QRectF visible = display->visibleFrame;
    m_window->setPosition(qRound(visible.center().x() - m_window->width() / 2.0), qRound(visible.top() + kTopMargin));
}

}  // namespace mosk
