/*
 * Creates the overlay panel when it is first needed and runs its visibility, shape, place,
 * keyboard focus and toasts. show() builds the panel, makes sure it is on a screen, applies the
 * capture protection and brings it to the front, with a fade if a compositor runs and motion is
 * not reduced. Frame changes made here go through placePanel(); the window's own geometry signals
 * come back to panelGeometryChanged(), which tells the user's moves from the window manager's
 * before a frame is stored. Animations are scheduled ahead as separate steps, and generation
 * counters let a newer one make the older steps idle.
 */
#include "OverlayController.h"

#include "OverlayGeometry.h"
#include "OverlayPanel.h"
#include "Preferences.h"
#include "QmlServices.h"
#include "RoundedShape.h"

#include "CaptureProtection.h"
#include "api/DefaultsStore.h"
#include "api/Scheduler.h"
#include "api/Screens.h"
#include "api/WindowSystem.h"

#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegion>

#include <unicode/unum.h>

#include <array>
#include <cmath>
#include <utility>

namespace mosk {

namespace {

// A percentage as the locale writes it ("85%", "85 %" in German): ICU's percent format.
QString percentText(int percent, const QLocale& locale) {
    // ICU calls do nothing when the status they are given already holds an error, so it has to
    // start as U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.name().toLatin1();
    UNumberFormat* format = unum_open(UNUM_PERCENT, nullptr, 0, name.constData(), nullptr, &status);
    if (U_SUCCESS(status)) {
        std::array<UChar, 32> buffer{};
        // The percent style multiplies by 100, so 85 is passed as 0.85.
        const int32_t length = unum_formatDouble(format, percent / 100.0, buffer.data(),
                                                 static_cast<int32_t>(buffer.size()), nullptr, &status);
        unum_close(format);
        // ICU returns the length the text needs, which can exceed the buffer. Text that fills it
        // exactly has no terminating zero, so the string is built from the length.
        if (U_SUCCESS(status) && length <= static_cast<int32_t>(buffer.size())) {
            return QString(reinterpret_cast<const QChar*>(buffer.data()), length);
        }
    } else if (format != nullptr) {
        unum_close(format);
    }
    // Reached when ICU has no formatter for the locale or the text does not fit.
    return locale.toString(percent) + locale.percent();
}
// Time between two steps of a fade or a frame animation, about 60 steps a second.
constexpr int kAnimationStepMs = 16;

// Width and height are rounded on their own and not from the right and bottom edges, so a panel
// that moves by fractions keeps its size in pixels.
QRect toPixels(const QRectF& frame) {
    return QRect(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()), qRound(frame.height()));
}
}  // namespace

OverlayController::OverlayController(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)) {
    connect(&m_deps.windowSystem, &WindowSystem::keyboardChanged, this, [this] {
        // The signal does not say which window gained or lost the keyboard, so the state is asked
        // for and compared; isKeyChanged is emitted on a real change only.
        const bool key = m_panel != nullptr && m_deps.windowSystem.holdsKeyboard(m_panel.get());
        if (key != m_isKey) {
            m_isKey = key;
            emit isKeyChanged();
        }
    });
    connect(&m_deps.preferences, &Preferences::appearanceAssigned, this, &OverlayController::applyAppearance);
    connect(&m_deps.windowSystem, &WindowSystem::compositorChanged, this, [this] {
        const bool running = m_deps.windowSystem.hasCompositor();
        if (running != m_hasCompositor) {
            m_hasCompositor = running;
            emit hasCompositorChanged();
        }
        applyShape();
    });
}

OverlayController::~OverlayController() = default;

void OverlayController::setOffersAppMenu(bool offers) {
    if (offers != m_offersAppMenu) {
        m_offersAppMenu = offers;
        emit offersAppMenuChanged();
    }
}

OverlayPanel* OverlayController::panel() const { return m_panel.get(); }

// Steps of a fade or frame animation may still be scheduled; they test m_panel and do nothing once
// it is gone.
void OverlayController::closePanel() { m_panel.reset(); }

void OverlayController::prepareRootView() {
    if (m_panel != nullptr || m_preparedRootView != nullptr || m_deps.rootView.isEmpty()) {
        return;
    }
    // Compiled on the same engine the panel uses, because compiled QML is cached per engine and
    // would be of no use to another.
    m_preparedRootView = std::make_unique<QQmlComponent>(&engine(), m_deps.rootView, QQmlComponent::Asynchronous);
}

QQmlEngine& OverlayController::engine() {
    // The import path and the services are in place before the engine is handed out, so the first
    // QML loaded on it finds both.
    if (m_engine == nullptr) {
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_deps.qml.exposeTo(*m_engine);
    }
    return *m_engine;
}

QRectF OverlayController::panelFrame() const { return m_panel != nullptr ? QRectF(m_panel->frame()) : QRectF(); }

bool OverlayController::animates() const { return !m_deps.screens.reduceMotion(); }

std::optional<ScreenArea> OverlayController::currentScreen() const { return m_deps.screens.displayUnderPointer(); }

std::optional<ScreenArea> OverlayController::panelScreen() const {
    if (m_panel == nullptr) {
        return std::nullopt;
    }
    return geometry::screenOf(m_deps.screens.screens(), panelFrame());
}

// Falls back to the display under the pointer when there is no panel or its frame belongs to no
// screen. The result is empty if that fails too.
std::optional<ScreenArea> OverlayController::panelOrCurrentScreen() const {
    if (auto screen = panelScreen()) {
        return screen;
    }
    return currentScreen();
}

void OverlayController::makePanel() {
    QRectF frame;
    // The first frame is the saved one if it is still usable, else the default on the display
    // under the pointer; with no display at all, the largest default size at the origin.
    if (const auto saved = savedFrame()) {
        frame = *saved;
    } else if (const auto screen = currentScreen()) {
        frame = geometry::defaultFrame(screen->visibleFrame);
    } else {
        frame = QRectF(QPointF(0, 0), geometry::kLargestDefaultSize);
    }
    m_panel = std::make_unique<OverlayPanel>(toPixels(frame), m_deps.keyEquivalents, engine());
    m_panel->setMover([this](QPoint grab) { return m_deps.windowSystem.startMove(m_panel.get(), grab); });
    if (!m_deps.rootView.isEmpty()) {
        // Waits for a compilation prepareRootView() started, or compiles now.
        m_panel->setSource(m_deps.rootView);
    }
    m_preparedRootView.reset();
    applyAppearance();
    // Read again here because compositorChanged reports changes, not the state at the start.
    // applyShape() below depends on the result.
    if (const bool running = m_deps.windowSystem.hasCompositor(); running != m_hasCompositor) {
        m_hasCompositor = running;
        emit hasCompositorChanged();
    }
    applyShape();
    // Connected after the source and the first shape are set, so geometry changes made during
    // setup are not taken for the user's.
    connect(m_panel.get(), &QWindow::widthChanged, this, &OverlayController::applyShape);
    connect(m_panel.get(), &QWindow::heightChanged, this, &OverlayController::applyShape);
    connect(m_panel.get(), &QWindow::xChanged, this, &OverlayController::panelGeometryChanged);
    connect(m_panel.get(), &QWindow::yChanged, this, &OverlayController::panelGeometryChanged);
    // A resize by the window manager (Alt+drag in openbox) reaches us only as a new size.
    connect(m_panel.get(), &QWindow::widthChanged, this, &OverlayController::panelGeometryChanged);
    connect(m_panel.get(), &QWindow::heightChanged, this, &OverlayController::panelGeometryChanged);
    connect(m_panel.get(), &OverlayPanel::exposed, this, &OverlayController::panelExposed);
    connect(m_panel.get(), &OverlayPanel::dragStarted, this, &OverlayController::finishMouseDrag);
    // Slots run in the order they were connected: panelGeometryChanged() handles a new position
    // before panelMoved() may snap the panel away from it.
    connect(m_panel.get(), &QWindow::xChanged, this, &OverlayController::panelMoved);
    connect(m_panel.get(), &QWindow::yChanged, this, &OverlayController::panelMoved);
    connect(m_panel.get(), &OverlayPanel::keyboardWanted, this, &OverlayController::makeKey);
}

// With a compositor the window is larger than the frame by a margin for the shadow, and its
// corners come from transparency. Without one the margin is zero and a window mask cuts the
// corners. Called again whenever the size, the compact state or the compositor changes.
void OverlayController::applyShape() {
    if (m_panel == nullptr) {
        return;
    }
    const double radius = m_isCompact ? kCompactCornerRadius : kCornerRadius;
    if (m_hasCompositor) {
        // A mask left from the time without a compositor would cut off the shadow.
        if (!m_panel->mask().isEmpty()) {
            m_panel->setMask(QRegion());
        }
        m_panel->setShadowMargin(kShadowMargin);
        // The region is made for a frame at (0, 0) and then shifted, since the frame begins one
        // margin inside the window.
        m_deps.windowSystem.setShadowBand(
            m_panel.get(), kShadowMargin,
            rounded::region(m_panel->frame().size(), radius).translated(kShadowMargin, kShadowMargin));
        return;
    }
    // The margin goes before the mask is set: the mask is not shifted and fits only a window
    // without a margin.
    if (m_panel->shadowMargin() != 0) {
        m_panel->setShadowMargin(0);
        m_deps.windowSystem.setShadowBand(m_panel.get(), 0, QRegion());
    }
    m_panel->setMask(rounded::region(m_panel->frame().size(), radius));
}

// Needs a panel; the callers check for one.
void OverlayController::placePanel(const QRect& frame) {
    m_panel->setFrame(frame);
    // Qt reports the new size only once the server has it; until then a click on the part
    // the panel gained would pass through the old shape.
    applyShape();
}

void OverlayController::applyPassThrough() {
    if (m_panel != nullptr) {
        m_deps.windowSystem.setClickThrough(m_panel.get(), m_isClickThrough && !m_isClickThroughSuspended);
    }
}

void OverlayController::orderPanelFront() {
    // Being mapped is what lets a window manager choose another place, so the guard notes the
    // wanted frame beforehand. A panel that is already visible is just raised.
    if (!m_panel->isVisible()) {
        m_placementGuard = PlacementGuard{m_panel->frame()};
        // The guard's timers take this object as their context instead of the controller.
        // endPlacementGuard() deletes it together with the guard, and the next mapping replaces
        // it.
        m_placementTimers = std::make_unique<QObject>();
        // A window that is mapped under others gets no expose event: the guard ends anyway.
        m_deps.scheduler.after(std::chrono::milliseconds(kPlacementLimitMs), m_placementTimers.get(),
                               [this] { m_placementGuard.reset(); });
        m_deps.windowSystem.prepareWindow(m_panel.get(), WindowLevel::Overlay);
    }
    m_deps.windowSystem.orderFront(m_panel.get());
}

void OverlayController::setVisibleState(bool visible) {
    if (m_isVisible != visible) {
        m_isVisible = visible;
        emit isVisibleChanged();
    }
    if (m_isVisible && !m_pendingNotices.empty()) {
        // The list is emptied before the loop, so nothing called from notify() can change what is
        // being iterated. With three pending notices and no toast on display, the first is shown
        // and two wait.
        for (const OverlayToast& pending : std::exchange(m_pendingNotices, {})) {
            notify(pending.symbol, pending.text);
        }
    }
}

void OverlayController::fade(double from, double to, int durationMs, bool hideAtEnd) {
    const quint64 generation = ++m_fadeGeneration;
    m_deps.windowSystem.setOpacity(m_panel.get(), from);
    // A duration shorter than one step still gets a single step, which also avoids a division by
    // zero.
    const int steps = std::max(1, durationMs / kAnimationStepMs);
    for (int step = 1; step <= steps; ++step) {
        const double value = from + (to - from) * step / steps;
        const bool last = step == steps;
        // Multiplied before it is divided, so the last step falls exactly on the full duration:
        // 100 ms in 6 steps begins at 16 ms and ends at 100 ms.
        m_deps.scheduler.after(std::chrono::milliseconds(durationMs * step / steps), this,
                               [this, generation, value, last, hideAtEnd] {
                                   if (generation != m_fadeGeneration || m_panel == nullptr) {
                                       return;
                                   }
                                   if (last && hideAtEnd) {
                                       // Shown again during the fade-out: its show() owns the panel now.
                                       if (!m_isVisible) {
                                           // Hidden before the opacity is restored; the other way
                                           // round the panel would flash at full strength before
                                           // it disappears.
                                           m_panel->hide();
                                           m_deps.windowSystem.setOpacity(m_panel.get(), 1);
                                       }
                                       return;
                                   }
                                   m_deps.windowSystem.setOpacity(m_panel.get(), value);
                               });
    }
}

void OverlayController::show() {
    if (m_panel == nullptr) {
        makePanel();
    }
    applyPassThrough();
    // Checked at every show, since a display may have been removed or rearranged while the panel
    // was hidden.
    if (!geometry::isOnAnyScreen(m_deps.screens.screens(), panelFrame())) {
        if (const auto screen = currentScreen()) {
            placePanel(toPixels(geometry::defaultFrame(screen->visibleFrame)));
        }
    }
    // Comes before orderPanelFront(), so it precedes the mapping of the window. It is repeated for
    // a panel that is already visible.
    m_deps.protection.apply(m_panel.get());
    if (m_isVisible) {
        orderPanelFront();
        return;
    }
    setVisibleState(true);
    // Without a compositor there is no fade to reduce.
    if (!m_deps.windowSystem.hasCompositor() || !animates()) {
        // Stops the remaining steps of a fade-out, which would otherwise go on dimming the panel
        // and then hide it.
        ++m_fadeGeneration;
        m_deps.windowSystem.setOpacity(m_panel.get(), 1);
        orderPanelFront();
        return;
    }
    // Set before the window is mapped, so that it does not appear opaque for a moment ahead of the
    // fade.
    m_deps.windowSystem.setOpacity(m_panel.get(), 0);
    orderPanelFront();
    fade(0, 1, kFadeInMs, false);
}

void OverlayController::hide() {
    if (m_panel == nullptr || !m_isVisible) {
        return;
    }
    emit controlModeExitRequested();
    endPlacementGuard();
    // Ending the guard leaves m_windowManagerFrame set, so a place chosen by the window manager is
    // still not stored here.
    storeFrame();
    setVisibleState(false);
    if (!m_deps.windowSystem.hasCompositor() || !animates()) {
        ++m_fadeGeneration;
        m_panel->hide();
        m_deps.windowSystem.setOpacity(m_panel.get(), 1);
        return;
    }
    // m_isVisible is already false, but the window stays mapped until the last step hides it.
    fade(m_panel->opacity(), 0, kFadeOutMs, true);
}

// Notes the active window before asking for the keyboard, because resignKey() hands the keyboard
// back to that window.
void OverlayController::makeKey() {
    if (m_panel == nullptr) {
        return;
    }
    if (!m_deps.windowSystem.holdsKeyboard(m_panel.get())) {
        // The window manager may already count the panel active while its keyboard is still
        // on the way (a second request right after the first): keep the window from before.
        const WindowId active = m_deps.windowSystem.activeWindow();
        if (active != static_cast<WindowId>(m_panel->winId())) {
            m_windowBeforeKey = active;
        }
    }
    m_deps.windowSystem.takeKeyboard(m_panel.get());
}

// Leaves click-through and compact mode first, then shows the panel and asks for the keyboard. The
// content is told last, when there is a panel to hold the focus.
void OverlayController::focus(bool content) {
    if (m_isClickThrough) {
        setClickThrough(false);
    }
    if (m_isCompact) {
        toggleCompact();
    }
    show();
    makeKey();
    if (content) {
        emit focusContentRequested();
    }
}

void OverlayController::resignKey() {
    if (m_panel == nullptr || !m_deps.windowSystem.holdsKeyboard(m_panel.get())) {
        return;
    }
    m_deps.windowSystem.giveKeyboardBack(m_panel.get(), m_windowBeforeKey);
    // The window that gets the keyboard back may come to the front with it, so a visible panel is
    // raised again.
    if (m_isVisible) {
        m_deps.windowSystem.orderFront(m_panel.get());
    }
}

void OverlayController::setClickThrough(bool clickThrough) {
    if (m_isClickThrough != clickThrough) {
        m_isClickThrough = clickThrough;
        emit isClickThroughChanged();
    }
    // Without a panel the flag is just remembered; show() applies it once there is one.
    if (m_panel == nullptr) {
        return;
    }
    applyPassThrough();
    // A panel that lets clicks through must not go on holding the keyboard.
    if (m_isClickThrough) {
        resignKey();
    }
}

// Overrides click-through for a while without changing the mode itself, so no signal is emitted
// and ending the suspension restores what was set.
void OverlayController::suspendClickThrough(bool suspended) {
    m_isClickThroughSuspended = suspended;
    applyPassThrough();
}

void OverlayController::toggleCompact() {
    if (m_panel == nullptr) {
        return;
    }
    const QRectF current = panelFrame();
    if (m_isCompact) {
        const double height = m_expandedHeight.value_or(geometry::kDefaultExpandedHeight);
        // The larger minimum applies from here on; `current` was read before it, so it still holds
        // the compact frame.
        m_panel->setMinimumFrameSize(geometry::kExpandedMinimumSize.toSize());
        const QRectF expanded(current.x(), current.y(), current.width(), height);
        m_isCompact = false;
        emit isCompactChanged();
        applyShape();
        // The panel grows downwards from its top edge and may pass the bottom of the screen, hence
        // the clamp.
        setFrame(clampedToScreen(expanded), true);
    } else {
        emit controlModeExitRequested();
        m_expandedHeight = current.height();
        // Set before the panel shrinks: storeFrame() ignores a compact panel, so the stored frame
        // keeps the expanded size throughout the animation.
        m_isCompact = true;
        emit isCompactChanged();
        applyShape();
        // Lowered before the new frame is set, as the expanded minimum would hold the panel above
        // the compact height.
        m_panel->setMinimumFrameSize(geometry::kCompactMinimumSize.toSize());
        setFrame(QRectF(current.x(), current.y(), current.width(), geometry::kCompactHeight), true);
    }
    storeFrame();
}

void OverlayController::adjustOpacity(double delta) {
    // Rounds to steps of 0.05: 0.83 + 0.05 = 0.88 gives 17.6, rounded to 18, hence 0.9. The clamp
    // follows, so rounding cannot leave the permitted range.
    double value = std::round((m_deps.preferences.opacity() + delta) * 20) / 20;
    value = std::clamp(value, Preferences::kMinimumOpacity, Preferences::kMaximumOpacity);
    m_deps.preferences.setOpacity(value);
    if (!m_isVisible) {
        show();
    }
    flash(QStringLiteral("circle.lefthalf.filled"), tr("Opacity %1").arg(percentText(qRound(value * 100), QLocale())));
}

void OverlayController::showToast(const OverlayToast& toast) {
    m_toast = toast;
    emit toastChanged();
    const auto lifetime = toast.notice ? noticeLifetime(toast.text) : std::chrono::milliseconds(kToastLifetimeMs);
    // The timer acts only if the toast it was started for is still on display; one that replaced
    // it has a timer of its own. Waiting notices follow one at a time, and toastChanged reports an
    // empty toast when none is left.
    m_deps.scheduler.after(lifetime, this, [this, toast] {
        if (m_toast != toast) {
            return;
        }
        if (m_waitingNotices.empty()) {
            m_toast.reset();
            emit toastChanged();
            return;
        }
        // Copied, because pop_front() destroys the element that front() refers to.
        const OverlayToast next = m_waitingNotices.front();
        m_waitingNotices.pop_front();
        showToast(next);
    });
}

// Shows the toast at once, whatever is on display. If notice A is interrupted while B waits, the
// order is this toast, A again, then B; an interrupted toast that is no notice is dropped.
void OverlayController::flash(const QString& symbol, const QString& text) {
    if (m_toast && m_toast->notice) {
        // It comes back as a toast of its own, with its whole time.
        OverlayToast interrupted = *m_toast;
        // With its old id the notice would equal its first showing, whose timer could then end the
        // second one early.
        interrupted.id = QUuid::createUuid();
        m_waitingNotices.push_front(interrupted);
    }
    showToast(OverlayToast{QUuid::createUuid(), symbol, text});
}

void OverlayController::notify(const QString& symbol, const QString& text) {
    const OverlayToast notice{QUuid::createUuid(), symbol, text, true};
    if (m_toast) {
        m_waitingNotices.push_back(notice);
    } else {
        showToast(notice);
    }
}

void OverlayController::notifyWhenShown(const QString& symbol, const QString& text) {
    if (m_isVisible) {
        notify(symbol, text);
    } else {
        // The id stays null because notify() creates one when the notice is finally passed on.
        m_pendingNotices.push_back(OverlayToast{QUuid(), symbol, text, true});
    }
}

std::chrono::milliseconds OverlayController::noticeLifetime(const QString& text) {
    const auto words = text.split(u' ', Qt::SkipEmptyParts).size();
    // Longer texts stay longer: 10 words give 1500 + 3000 = 4500 ms, and kToastLifetimeMs is the
    // least. Repeated spaces do not count as words.
    return std::max(std::chrono::milliseconds(kToastLifetimeMs), std::chrono::milliseconds(1500 + 300 * words));
}

void OverlayController::applyAppearance() {
    // makePanel() calls this as well, since an appearance assigned before the panel existed had
    // nothing to act on.
    if (m_panel != nullptr) {
        m_panel->setDarkAppearance(m_deps.preferences.appearance() == Preferences::OverlayAppearance::Dark);
    }
}

void OverlayController::saveFrame() {
    // The user has moved or resized the panel: its frame is theirs now.
    takeFrameOver();
    storeFrame();
}

void OverlayController::storeFrame() {
    if (m_panel == nullptr || m_isCompact) {
        return;
    }
    const QRect frame = m_panel->frame();
    // The panel is still where the window manager put it. Any other frame ends this exception and
    // is stored.
    if (m_windowManagerFrame == frame) {
        return;
    }
    m_windowManagerFrame.reset();
    m_deps.defaults.setValue(defaults::kOverlayFrame, geometry::toText(QRectF(frame)));
}

void OverlayController::panelGeometryChanged() {
    if (m_placementGuard) {
        const QRect frame = m_panel->frame();
        // This is the echo of the frame that was asked for, so there is nothing to decide.
        if (frame == m_placementGuard->asked) {
            return;
        }
        if (m_deps.screens.pressedMouseButtons() == Qt::NoButton) {
            // Window managers may place a window they map as they see fit, whatever place it
            // asks for (fluxbox 1.3 did so for a window near the top edge). That place is not
            // the user's choice: it is not stored, and the panel is put back once.
            m_windowManagerFrame = frame;
            // The flag is set before placePanel(), whose geometry signals can lead straight back
            // here. If the window manager moves the panel a second time, it stays there and that
            // frame is noted as not the user's.
            if (!std::exchange(m_placementGuard->putBack, true)) {
                placePanel(m_placementGuard->asked);
            }
            return;
        }
        // A mouse button is down, so the user is dragging or resizing the panel and the guard has
        // no more say.
        endPlacementGuard();
    }
    // Any other move is the user's, wherever it leads.
    m_windowManagerFrame.reset();
    storeFrame();
}

void OverlayController::panelExposed() {
    if (!m_placementGuard || m_placementGuard->exposed) {
        return;
    }
    // The first expose event starts the settling time; later ones do not extend it. The longer
    // limit set in orderPanelFront() keeps running, and whichever timer fires first ends the
    // guard.
    m_placementGuard->exposed = true;
    m_deps.scheduler.after(std::chrono::milliseconds(kPlacementSettleMs), m_placementTimers.get(),
                           [this] { m_placementGuard.reset(); });
}

void OverlayController::endPlacementGuard() {
    m_placementGuard.reset();
    m_placementTimers.reset();
}

void OverlayController::takeFrameOver() {
    endPlacementGuard();
    // With this mark gone, storeFrame() accepts the panel's frame even if it equals the one the
    // window manager chose.
    m_windowManagerFrame.reset();
}

std::optional<QRectF> OverlayController::savedFrame() const {
    const QJsonValue stored = m_deps.defaults.value(defaults::kOverlayFrame);
    if (!stored.isString()) {
        return std::nullopt;
    }
    const QRectF frame = geometry::fromText(stored.toString());
    const QList<ScreenArea> screens = m_deps.screens.screens();
    const auto screen = geometry::screenOf(screens, frame);
    // A frame that is too small or lies on no present screen is treated like a missing one, so
    // makePanel() uses the default.
    if (frame.width() < geometry::kSmallestSavedSize.width() ||
        frame.height() < geometry::kSmallestSavedSize.height() || !screen || !geometry::isOnAnyScreen(screens, frame)) {
        return std::nullopt;
    }
    // Fitted before the window exists: a window larger than the screen can stall the X server,
    // and one grown to the minimum size at its stored corner can end up mostly off screen.
    return geometry::resized(frame, 0, 0, geometry::kExpandedMinimumSize, screen->visibleFrame);
}

QRectF OverlayController::clampedToScreen(const QRectF& frame) const {
    // With no screen to clamp to, the frame is returned unchanged.
    const auto screen = panelOrCurrentScreen();
    return screen ? geometry::clampedTo(frame, screen->visibleFrame) : frame;
}

// Needs a panel. An animated move schedules its frames ahead; without animation, or for a hidden
// panel, the target is set and stored at once.
void OverlayController::setFrame(const QRectF& target, bool animated) {
    // Cleared before the panel moves, or panelMoved() would take this move for a late report of a
    // drag and snap it.
    m_dragSettling = false;
    takeFrameOver();
    // Raised for direct moves too, so that steps left from an earlier animation cannot pull the
    // panel away again.
    const quint64 generation = ++m_frameGeneration;
    const QRectF start = panelFrame();
    if (!animated || !animates() || !m_panel->isVisible() || start == target) {
        placePanel(toPixels(target));
        storeFrame();
        return;
    }
    const int steps = std::max(1, kFrameAnimationMs / kAnimationStepMs);
    for (int step = 1; step <= steps; ++step) {
        const double t = static_cast<double>(step) / steps;
        // Fast at first, then slowing down: halfway through the time (t = 0.5) the panel has
        // covered 0.75 of the way, and t = 1 gives exactly 1.
        const double eased = 1 - (1 - t) * (1 - t);
        // Worked out from the start frame and not from the step before, so rounding to pixels does
        // not add up.
        const QRectF frame(start.x() + (target.x() - start.x()) * eased, start.y() + (target.y() - start.y()) * eased,
                           start.width() + (target.width() - start.width()) * eased,
                           start.height() + (target.height() - start.height()) * eased);
        m_deps.scheduler.after(std::chrono::milliseconds(kFrameAnimationMs * step / steps), this,
                               [this, generation, frame, last = step == steps] {
                                   if (generation != m_frameGeneration || m_panel == nullptr) {
                                       return;
                                   }
                                   placePanel(toPixels(frame));
                                   if (last) {
                                       storeFrame();
                                   }
                               });
    }
}

void OverlayController::snap(int column, int row) {
    if (m_panel == nullptr) {
        return;
    }
    const auto screen = panelOrCurrentScreen();
    if (!screen) {
        return;
    }
    setFrame(geometry::snapped(panelFrame().size(), column, row, screen->visibleFrame), true);
}

// Called when a drag starts and then by its own timer. While a button is down it polls; the first
// poll after the release clears m_dragWaitedForRelease and waits once more, and the one after that
// snaps the panel.
void OverlayController::finishMouseDrag() {
    if (m_panel == nullptr) {
        return;
    }
    // The user moves the panel: where it ends up is their choice.
    takeFrameOver();
    // One poll at a time: another dragStarted during the wait must not begin a second chain.
    if (m_dragPollPending) {
        return;
    }
    const bool buttonsDown = m_deps.screens.pressedMouseButtons() != Qt::NoButton;
    if (buttonsDown || m_dragWaitedForRelease) {
        // Window managers (openbox, xfwm4) tell the client where a moved window ended up only
        // after the button is released: one more poll lets that position arrive first.
        m_dragWaitedForRelease = buttonsDown;
        m_dragPollPending = true;
        m_deps.scheduler.after(std::chrono::milliseconds(kDragPollMs), this, [this] {
            m_dragPollPending = false;
            finishMouseDrag();
        });
        return;
    }
    if (snapEdgeAfterDrag()) {
        return;
    }
    // A busy window manager (fluxbox) can report where the moved window ended up later still:
    // a place reported shortly after is snapped too, unless something else moved it meanwhile.
    const quint64 settle = ++m_dragSettleGeneration;
    m_dragSettling = true;
    m_deps.scheduler.after(std::chrono::milliseconds(kDragSettleMs), this, [this, settle] {
        // The timer of an earlier drag must not cut short the settling time of a newer one.
        if (settle == m_dragSettleGeneration) {
            m_dragSettling = false;
        }
    });
}

bool OverlayController::snapEdgeAfterDrag() {
    const auto screen = panelOrCurrentScreen();
    if (!screen) {
        return false;
    }
    const QRectF current = panelFrame();
    const QRectF snappedFrame = geometry::edgeSnapped(current, screen->visibleFrame);
    // The false result makes finishMouseDrag() wait for a late position. It also spares a panel
    // already in its place a pointless animation.
    if (snappedFrame == current) {
        return false;
    }
    setFrame(snappedFrame, true);
    return true;
}

void OverlayController::panelMoved() {
    // A pressed button means that a new drag has begun, and snapping would pull the panel away
    // from the pointer.
    if (m_dragSettling && m_deps.screens.pressedMouseButtons() == Qt::NoButton) {
        snapEdgeAfterDrag();
    }
}

void OverlayController::moveToNextDisplay() {
    if (m_panel == nullptr) {
        return;
    }
    const QList<ScreenArea> screens = m_deps.screens.screens();
    if (screens.size() < 2) {
        flash(QStringLiteral("display"), tr("Only one display"));
        return;
    }
    const auto screen = panelOrCurrentScreen();
    // indexOf() returns -1 for a screen that is not in the list, which then counts as the first.
    // The next index wraps round: with two displays, (1 + 1) % 2 leads from the second back to the
    // first.
    const qsizetype index = screen ? std::max<qsizetype>(0, screens.indexOf(*screen)) : 0;
    const ScreenArea& next = screens[(index + 1) % screens.size()];
    setFrame(geometry::movedToScreen(panelFrame(), screens[index].visibleFrame, next.visibleFrame), true);
    flash(QStringLiteral("display"), next.name);
}

void OverlayController::resetPosition() {
    if (m_panel == nullptr) {
        return;
    }
    if (m_isCompact) {
        // Expanded first, since the default frame has the full size. The setFrame() below replaces
        // the animation that this starts.
        toggleCompact();
    }
    if (const auto screen = currentScreen()) {
        setFrame(geometry::defaultFrame(screen->visibleFrame), true);
    }
}

void OverlayController::resize(double dw, double dh) {
    // A compact panel has a fixed height, so resizing is left to the expanded one.
    if (m_panel == nullptr || m_isCompact) {
        return;
    }
    const auto screen = panelOrCurrentScreen();
    if (!screen) {
        return;
    }
    const QSizeF minimum = m_panel->minimumFrameSize();
    // Not animated: repeated calls each start from the panel's present frame, which would be a
    // half-finished one during an animation.
    setFrame(clampedToScreen(geometry::resized(panelFrame(), dw, dh, minimum, screen->visibleFrame)), false);
}

void OverlayController::move(double dx, double dy) {
    if (m_panel == nullptr) {
        return;
    }
    // Set at once for the same reason as in resize(), but permitted for a compact panel too, as
    // the size stays the same.
    setFrame(clampedToScreen(panelFrame().translated(dx, dy)), false);
}

}  // namespace mosk
