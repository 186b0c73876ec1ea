#include "OverlayPanel.h"

#include "FloatingView.h"
#include "KeyEquivalents.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <QMouseEvent>
#include <QMetaProperty>
#include <QQuickItem>

#include <algorithm>

namespace mosk {

namespace {
// Whether `item` or one of its ancestors takes the keyboard on a press: it takes text, or its
// `takesKeyboardOnPress` property says so.
bool takesKeyboard(QQuickItem* item) {
    for (; item != nullptr; item = item->parentItem()) {
        if (item->flags().testFlag(QQuickItem::ItemAcceptsInputMethod) ||
            item->property("takesKeyboardOnPress").toBool()) {
            return true;
        }
    }
    return false;
}

// The item that says whether `item` is ready for keys: `item` or its nearest ancestor with a
// `readyForKeys` property; null for none.
QQuickItem* readinessHolder(QQuickItem* item) {
    for (; item != nullptr; item = item->parentItem()) {
        if (item->metaObject()->indexOfProperty("readyForKeys") >= 0) {
            return item;
        }
    }
    return nullptr;
}

// The deepest visible item under `point` (in `item`'s coordinates), or `item` itself.
QQuickItem* deepestItemAt(QQuickItem* item, QPointF point) {
    for (;;) {
        QQuickItem* child = item->childAt(point.x(), point.y());
        if (child == nullptr) {
            return item;
        }
        point = item->mapToItem(child, point);
        item = child;
    }
}
}  // namespace

OverlayPanel::OverlayPanel(const QRect& frame, KeyEquivalents& keyEquivalents, QQmlEngine& engine)
    : QQuickView(&engine, nullptr), m_keyEquivalents(keyEquivalents) {
    floating::prepare(*this, Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus, QQuickView::SizeRootObjectToView);
    // Window lists, accessibility tools and `xdotool search --name` find the panel by this
    // (Qt adds " — Quib"). It says private: meeting apps list windows by title, and "Quib"
    // alone names the window meant for sharing.
    setTitle(tr("Private overlay"));
    setMinimumFrameSize({340, 260});
    setFrame(frame);
    m_holdTimeout.setSingleShot(true);
    connect(&m_holdTimeout, &QTimer::timeout, this, &OverlayPanel::releaseKeys);
    connect(this, &QQuickWindow::activeFocusItemChanged, this, &OverlayPanel::releaseKeysWhenReady);
}

OverlayPanel::~OverlayPanel() {
    // The window's own destructor clears its focus after this part of the object is gone.
    disconnect(this, &QQuickWindow::activeFocusItemChanged, this, nullptr);
}

void OverlayPanel::holdKeys(int timeoutMs) {
    if (!m_holdingKeys) {
        m_heldPresses.clear();
    }
    m_holdingKeys = true;
    m_focusBeforeHold = activeFocusItem();
    // A longer wait already running stays.
    m_holdTimeout.start(m_holdTimeout.isActive() ? std::max(timeoutMs, m_holdTimeout.remainingTime()) : timeoutMs);
}

void OverlayPanel::awaitHandover() {
    m_awaitingHandover = true;
    holdKeys(kHandoverLimitMs);
}

void OverlayPanel::handOverKeys() {
    if (!m_awaitingHandover) {
        return;
    }
    m_awaitingHandover = false;
    // Not from inside the view's making, where the handover comes from: a held key that
    // switches views again must find the new one whole.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_holdingKeys && !m_awaitingHandover) {
                releaseKeys();
            }
        },
        Qt::QueuedConnection);
}

void OverlayPanel::releaseKeysWhenReady() {
    QObject::disconnect(m_readinessWatch);
    QQuickItem* focus = activeFocusItem();
    if (!m_holdingKeys || m_awaitingHandover || focus == nullptr || focus == m_focusBeforeHold) {
        return;
    }
    if (QQuickItem* holder = readinessHolder(focus)) {
        if (holder->property("readyForKeys").toBool()) {
            releaseKeys();
            return;
        }
        const QMetaProperty readiness =
            holder->metaObject()->property(holder->metaObject()->indexOfProperty("readyForKeys"));
        const int slot = staticMetaObject.indexOfSlot("releaseKeysWhenReady()");
        if (readiness.hasNotifySignal() && slot >= 0) {
            m_readinessWatch = connect(holder, readiness.notifySignal(), this, staticMetaObject.method(slot));
        }
        return;
    }
    if (focus->flags().testFlag(QQuickItem::ItemAcceptsInputMethod)) {
        releaseKeys();
    }
}

void OverlayPanel::releaseKeys() {
    m_holdingKeys = false;
    m_awaitingHandover = false;
    m_holdTimeout.stop();
    QObject::disconnect(m_readinessWatch);
    auto held = std::move(m_heldKeys);
    m_heldKeys.clear();
    for (auto it = held.begin(); it != held.end(); ++it) {
        if (m_holdingKeys) {
            // A key let through switched the view again: the rest wait for that one.
            m_heldKeys.insert(m_heldKeys.end(), std::make_move_iterator(it), std::make_move_iterator(held.end()));
            return;
        }
        QCoreApplication::sendEvent(this, it->get());
    }
}

void OverlayPanel::setMinimumFrameSize(QSize size) {
    m_minimumFrameSize = size;
    setMinimumSize(size.grownBy(contentMargins()));
}

void OverlayPanel::setShadowMargin(int margin) {
    if (margin == m_shadowMargin) {
        return;
    }
    const QRect panel = frame();
    const bool grows = margin > m_shadowMargin;
    m_shadowMargin = margin;
    // Never smaller than the minimum size in between: window managers enforce it.
    if (grows) {
        setFrame(panel);
        setMinimumSize(m_minimumFrameSize.grownBy(contentMargins()));
    } else {
        setMinimumSize(m_minimumFrameSize.grownBy(contentMargins()));
        setFrame(panel);
    }
    emit shadowMarginChanged();
}

void OverlayPanel::setDarkAppearance(bool dark) {
    if (m_darkAppearance != dark) {
        m_darkAppearance = dark;
        emit darkAppearanceChanged();
    }
}

bool OverlayPanel::startMove(QPoint grab) { return m_mover ? m_mover(grab) : startSystemMove(); }

bool OverlayPanel::event(QEvent* event) {
    if (m_holdingKeys && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (event->type() == QEvent::KeyPress) {
            m_heldPresses.push_back(key);
        } else if (std::find(m_heldPresses.begin(), m_heldPresses.end(), key) == m_heldPresses.end()) {
            // The release of a key pressed before the wait (the Return that opened a page):
            // the item that took its press is gone or no longer has the keyboard.
            return true;
        }
        m_heldKeys.emplace_back(event->clone());
        return true;
    }
    if (m_holdingKeys && event->type() == QEvent::MouseButtonPress) {
        // The user turned to something else: what was typed before goes first.
        releaseKeys();
    }
    if (m_modifierPress && (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease)) {
        // The rest of a Ctrl+Alt press belongs to the move too.
        auto* mouse = static_cast<QMouseEvent*>(event);
        mouse->accept();
        if (event->type() == QEvent::MouseButtonRelease) {
            m_modifierPress.reset();
        } else if ((mouse->globalPosition() - *m_modifierPress).manhattanLength() >=
                   QGuiApplication::styleHints()->startDragDistance()) {
            const QPoint grab = m_modifierPress->toPoint();
            m_modifierPress.reset();
            if (startMove(grab)) {
                emit dragStarted();
            }
        }
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress) {
        return QQuickView::event(event);
    }
    auto* press = static_cast<QMouseEvent*>(event);
    const auto mods = press->modifiers();
    if (press->button() == Qt::LeftButton && mods.testFlag(Qt::ControlModifier) && mods.testFlag(Qt::AltModifier)) {
        // Ctrl+Alt (the roles of Command+Option) drags the panel from anywhere; no control
        // under the pointer sees the press. The window manager gets the move once the pointer
        // moves, anchored at the press: a move started for a click without motion would
        // still follow the pointer after the release (openbox misses a release that came
        // before its grab).
        press->accept();
        m_modifierPress = press->globalPosition();
        return true;
    }
    // Delivery rewrites the event's positions into item coordinates: take the window's first.
    const QPointF position = press->scenePosition();
    const bool handled = QQuickView::event(event);
    // The item that took the press, else the deepest one under it: items drawn over the whole
    // panel (its border, its corner mask) take no presses but lie on top of everything.
    if (takesKeyboard(mouseGrabberItem()) ||
        (contentItem() != nullptr && takesKeyboard(deepestItemAt(contentItem(), position)))) {
        emit keyboardWanted();
    }
    return handled;
}

void OverlayPanel::exposeEvent(QExposeEvent* event) {
    QQuickView::exposeEvent(event);
    if (isExposed()) {
        emit exposed();
    }
}

void OverlayPanel::keyPressEvent(QKeyEvent* event) {
    QQuickView::keyPressEvent(event);
    if (event->isAccepted()) {
        return;
    }
    const auto mods = event->modifiers();
    if (mods.testFlag(Qt::ControlModifier) || mods.testFlag(Qt::AltModifier)) {
        if (m_keyEquivalents.perform(event->keyCombination())) {
            event->accept();
            holdKeys();
        }
    }
}

}  // namespace mosk
