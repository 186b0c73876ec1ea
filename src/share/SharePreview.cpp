/*
 * Keeps one live preview running while there is a viewer. The first viewer, a new selection,
 * changed screens and the engine's windowsChanged all lead to restart(), which picks a display and
 * starts frames under a new serial. Answers carry that serial, so frameArrived() and
 * previewFailed() can drop those of an earlier preview; serial 0 means none is running.
 */
#include "SharePreview.h"

#include "SafeShare.h"
#include "api/Screens.h"

#include <QVariantMap>

#include <algorithm>

namespace mosk {

SharePreview::SharePreview(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)) {
    connect(&m_deps.compositor, &ShareCompositor::previewFrame, this, &SharePreview::frameArrived);
    connect(&m_deps.compositor, &ShareCompositor::previewFailed, this, &SharePreview::previewFailed);
    connect(&m_deps.engine, &SafeShare::windowsChanged, this, &SharePreview::safeShareChanged);
    connect(&m_deps.screens, &Screens::screensChanged, this, [this] {
        if (m_viewers > 0) {
            restart();
        }
    });
}

SharePreview::~SharePreview() = default;

void SharePreview::addViewer() {
    ++m_viewers;
    if (m_viewers == 1) {
        restart();
    }
}

void SharePreview::removeViewer() {
    // Also catches a call without a matching addViewer(): a count below 0 would keep the next
    // viewer from reaching 1 and starting the preview.
    if (m_viewers <= 1) {
        m_viewers = 0;
        stopFrames();
        setState(State::Idle);
        return;
    }
    --m_viewers;
}

void SharePreview::select(const QString& id) {
    if (id == m_selected) {
        return;
    }
    m_selected = id;
    emit selectedDisplayChanged();
    if (m_viewers > 0) {
        restart();
    }
}

void SharePreview::safeShareChanged() {
    if (m_viewers > 0) {
        restart();
    }
}

void SharePreview::restart() {
    stopFrames();
    const QList<ScreenArea> screens = m_deps.screens.screens();
    QList<Display> displays;
    for (const ScreenArea& screen : screens) {
        displays.append({screen.stableId(), screen.name});
    }
    // Done before the check for no screens, so views also learn that the list became empty.
    if (displays != m_displays) {
        m_displays = displays;
        emit displaysChanged();
    }
    if (screens.isEmpty()) {
        setState(State::Failed, tr("No display to preview"));
        return;
    }
    // The display picked, else the overlay's, else the first.
    const auto find = [&](const QString& id) {
        return std::find_if(screens.begin(), screens.end(), [&](const ScreenArea& s) { return s.stableId() == id; });
    };
    auto chosen = find(m_selected);
    if (chosen == screens.end()) {
        const std::optional<QString> overlay = m_deps.overlayDisplay ? m_deps.overlayDisplay() : std::nullopt;
        chosen = overlay ? find(*overlay) : screens.end();
    }
    if (chosen == screens.end()) {
        chosen = screens.begin();
    }
    // Set directly, as select() would call restart() again from within.
    if (chosen->stableId() != m_selected) {
        m_selected = chosen->stableId();
        emit selectedDisplayChanged();
    }
    const QRect display = chosen->frame.toRect();
    const double aspectRatio = display.width() / static_cast<double>(std::max(display.height(), 1));
    if (aspectRatio != m_aspectRatio) {
        m_aspectRatio = aspectRatio;
        emit aspectRatioChanged();
    }
    const bool quibChanged = m_showsQuibWindow != m_deps.engine.isOn();
    m_showsQuibWindow = m_deps.engine.isOn();
    m_serial = m_nextSerial++;
    // Keeps the display's shape: 1920 by 1080 gives 0.5625 of kFrameWidth, rounded down. The 0.01
    // prevents a division by zero for a display without width, and the outer limit keeps a very
    // wide one at 1 pixel or more.
    const int height = std::max(1, static_cast<int>(kFrameWidth / std::max(aspectRatio, 0.01)));
    m_deps.compositor.startPreview(m_serial, {display, QSize(kFrameWidth, height), kFrameInterval});
    setState(State::Starting);
    // setState() is silent if the state was Starting already, so this change needs its own signal.
    if (quibChanged) {
        emit stateChanged();
    }
}

// The serial is cleared before the compositor is told, so a frame delivered meanwhile is dropped.
// m_state is left to the caller.
void SharePreview::stopFrames() {
    if (m_serial != 0) {
        m_serial = 0;
        m_deps.compositor.stopPreview();
    }
    // A stale frame never shows: the card shows a frame only while running.
    if (!m_frame.isNull()) {
        m_frame = QImage();
        emit frameChanged();
    }
}

void SharePreview::frameArrived(quint64 serial, const QImage& frame) {
    if (serial != m_serial || m_serial == 0 || m_viewers <= 0) {
        return;
    }
    // Stored before the state turns Running, so a view reacting to that finds a picture.
    m_frame = frame;
    emit frameChanged();
    setState(State::Running);
}

void SharePreview::previewFailed(quint64 serial, const QString& problem) {
    if (serial != m_serial || m_serial == 0) {
        return;
    }
    stopFrames();
    setState(State::Failed, problem);
}

void SharePreview::setState(State state, const QString& message) {
    // Compared together, so a second failure with another text is still reported.
    if (state != m_state || message != m_message) {
        m_state = state;
        m_message = message;
        emit stateChanged();
    }
}

QVariantList SharePreview::displaysForViews() const {
    QVariantList list;
    for (const Display& display : m_displays) {
        list.append(QVariantMap{{QStringLiteral("value"), display.id}, {QStringLiteral("title"), display.name}});
    }
    return list;
}

}  // namespace mosk
