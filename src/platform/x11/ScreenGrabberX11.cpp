#include "ScreenGrabberX11.h"

#include "x11/FrameComposerX11.h"

#include <QGuiApplication>
#include <QTimer>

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
    auto composer = FrameComposerX11::open(nullptr, [base, mask, alsoOwn = options.isOwnWindow](std::uint32_t window) {
        return (window & ~mask) == base || (alsoOwn && alsoOwn(window));
    });
    if (!composer) {
        return nullptr;
    }
    return std::unique_ptr<ScreenGrabberX11>(new ScreenGrabberX11(std::move(composer), options, parent));
}

ScreenGrabberX11::ScreenGrabberX11(std::unique_ptr<FrameComposerX11> composer, Options options, QObject* parent)
    : ScreenGrabber(parent), m_composer(std::move(composer)), m_options(options) {
    if (composes()) {
        m_composer->start();
        m_notifier = std::make_unique<QSocketNotifier>(m_composer->connectionFd(), QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { m_composer->processEvents(); });
    }
}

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
        m_composer->processEvents();
        const QImage frame = m_composer->compose(area, leftOut);
        QTimer::singleShot(0, this, [this, id, frame] { emit grabbed(id, frame); });
        return id;
    }
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->isVisible() && window->handle() != nullptr &&
            leftOut.contains(static_cast<WindowId>(window->winId()))) {
            m_hidden.append(window);
            window->setVisible(false);
        }
    }
    QTimer::singleShot(m_options.fallbackSettle, this, [this, id, area] { finishFallback(id, area); });
    return id;
}

void ScreenGrabberX11::finishFallback(RequestId id, QRect area) {
    const QImage frame = m_composer->grabRoot(area);
    showHiddenAgain();
    emit grabbed(id, frame);
}

void ScreenGrabberX11::showHiddenAgain() {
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
