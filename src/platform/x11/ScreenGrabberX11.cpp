/*
 * Grabs screen areas without chosen windows and delivers each frame later through `grabbed`, under
 * the id that grab() returned. Where Composite can be used, the frame is composed from the
 * windows' own pixels, with a redirection held while the program's windows are shown and for a
 * linger time after. Otherwise the chosen windows are hidden, the screen is read after a settling
 * time and the windows are shown again. Timers and the composer's socket drive it, so it needs a
 * running event loop.
 */
#include "ScreenGrabberX11.h"

#include "x11/FrameComposerX11.h"

#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

namespace mosk {

std::unique_ptr<ScreenGrabberX11> ScreenGrabberX11::create(Options options, QObject* parent) {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return nullptr;
    }
    // Every window Qt creates carries an id from the resource range of Qt's connection.
    const xcb_setup_t* setup = xcb_get_setup(x11->connection());
    const uint32_t base = setup->resource_id_base;
    const uint32_t mask = setup->resource_id_mask;
    if (!options.redirection) {
        options.redirection = WindowRedirectionX11::open();
        if (!options.redirection) {
            return nullptr;
        }
    }
    // Registered before the composer exists, since its start() already sorts the windows into ours
    // and others'.
    options.redirection->addOwnClient(base, mask);
    // Ours are Qt's windows and those of the program's other connections (the "Quib" windows).
    auto composer = FrameComposerX11::open(nullptr, [redirection = options.redirection](std::uint32_t window) {
        return redirection->isOwn(window);
    });
    if (!composer) {
        return nullptr;
    }
    return std::unique_ptr<ScreenGrabberX11>(new ScreenGrabberX11(std::move(composer), std::move(options), parent));
}

ScreenGrabberX11::ScreenGrabberX11(std::unique_ptr<FrameComposerX11> composer, Options options, QObject* parent)
    : ScreenGrabber(parent), m_composer(std::move(composer)), m_options(std::move(options)) {
    m_linger.setSingleShot(true);
    // Ends the redirection only after the linger time, so windows that close and soon reopen find
    // it still held.
    connect(&m_linger, &QTimer::timeout, this, [this] { m_hold.reset(); });
    if (composes()) {
        m_composer->start();
        m_notifier = std::make_unique<QSocketNotifier>(m_composer->connectionFd(), QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { processEvents(); });
        followOwnWindows();
    }
}

void ScreenGrabberX11::processEvents() {
    m_composer->processEvents();
    followOwnWindows();
}

void ScreenGrabberX11::followOwnWindows() {
    if (m_composer->ownWindowsShown()) {
        m_linger.stop();
        if (!m_hold) {
            m_hold = m_options.redirection->hold();
            m_heldSince = std::chrono::steady_clock::now();
        } else {
            m_options.redirection->update();
        }
    } else if (m_hold && !m_linger.isActive()) {
        // A running timer is left alone, so further events cannot keep pushing the release back.
        m_linger.start(m_options.redirectLinger);
    }
}

// A pending fallback timer dies with this object, so windows still hidden for it must be brought
// back here.
ScreenGrabberX11::~ScreenGrabberX11() { showHiddenAgain(); }

bool ScreenGrabberX11::composes() const { return !m_options.forceFallback && m_composer->hasComposite(); }

QString ScreenGrabberX11::problem() const {
    if (!m_composer->supportsFormat()) {
        return tr("The display uses a colour depth that Quib cannot read. Use a 24-bit display.");
    }
    return {};
}

ScreenGrabber::RequestId ScreenGrabberX11::grab(const QRect& area, const QList<WindowId>& leftOut) {
    const RequestId id = m_nextId++;
    if (composes() || leftOut.isEmpty()) {
        if (composes()) {
            processEvents();
            if (!m_hold && !leftOut.isEmpty() && m_composer->anyViewable(leftOut)) {
                // Ours shown a moment ago: its map has not come to this connection yet.
                m_hold = m_options.redirection->hold();
                m_heldSince = std::chrono::steady_clock::now();
                // If the map event is still to come, this starts the linger timer, so the new hold
                // ends even if the window never shows up.
                followOwnWindows();
            }
        }
        auto wait = std::chrono::milliseconds(0);
        if (m_hold && !leftOut.isEmpty()) {
            const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - m_heldSince);
            // Only the rest of the settling time is waited: with a settle of 100 ms and a hold 30
            // ms old, 70 ms; with an older hold, nothing.
            wait = std::max(wait, m_options.redirectSettle - held);
        }
        if (wait > std::chrono::milliseconds(0)) {
            QTimer::singleShot(wait, this, [this, id, area, leftOut] { finishCompose(id, area, leftOut); });
        } else {
            const QImage frame = m_composer->compose(area, leftOut);
            // The frame is taken now but announced from the event loop, so the caller has the id
            // before `grabbed` arrives.
            QTimer::singleShot(0, this, [this, id, frame] { emit grabbed(id, frame); });
        }
        return id;
    }
    for (QWindow* window : QGuiApplication::allWindows()) {
        // The handle is checked before winId(), which would create a native window for a QWindow
        // that has none.
        if (window->isVisible() && window->handle() != nullptr &&
            leftOut.contains(static_cast<WindowId>(window->winId()))) {
            m_hidden.append(window);
            window->setVisible(false);
        }
    }
    QTimer::singleShot(m_options.fallbackSettle, this, [this, id, area] { finishFallback(id, area); });
    return id;
}

void ScreenGrabberX11::finishCompose(RequestId id, QRect area, QList<WindowId> leftOut) {
    if (composes()) {
        processEvents();
    }
    emit grabbed(id, m_composer->compose(area, leftOut));
}

void ScreenGrabberX11::finishFallback(RequestId id, QRect area) {
    const QImage frame = m_composer->grabRoot(area);
    // Shown again only after the pixels are read, but before the signal, so receivers find the
    // windows back.
    showHiddenAgain();
    emit grabbed(id, frame);
}

void ScreenGrabberX11::showHiddenAgain() {
    // The list is emptied before the loop, so a later or nested call does not show the same
    // windows twice; windows destroyed meanwhile are null here.
    for (const QPointer<QWindow>& window : std::exchange(m_hidden, {})) {
        if (window == nullptr) {
            continue;
        }
        if (m_options.showAgain) {
            m_options.showAgain(window);
        } else {
            window->setVisible(true);
        }
    }
}

}  // namespace mosk
