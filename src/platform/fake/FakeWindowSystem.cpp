#include "fake/FakeWindowSystem.h"

#include <utility>

namespace mosk {

namespace {
// One of our own windows is known by its native id, as on X11; other clients' ids come from
// tests.
WindowId fakeId(QWindow* window) { return static_cast<WindowId>(window->winId()); }
}  // namespace

void FakeWindowSystem::prepareWindow(QWindow* window, WindowLevel level) {
    auto& state = m_states[window];
    state.level = level;
    ++state.prepareCount;
}

void FakeWindowSystem::orderFront(QWindow* window) {
    ++m_states[window].orderFrontCount;
    if (!window->isVisible()) {
        window->setVisible(true);
    }
    window->raise();
}

void FakeWindowSystem::setShadowBand(QWindow* window, int margin, const QRegion& inputShape) {
    WindowState& state = m_states[window];
    state.shadowMargin = margin;
    state.inputShape = margin > 0 ? inputShape : QRegion();
}

void FakeWindowSystem::setClickThrough(QWindow* window, bool passThrough) {
    m_states[window].clickThrough = passThrough;
}

void FakeWindowSystem::setOpacity(QWindow* window, double opacity) {
    m_states[window].opacities.push_back(opacity);
    window->setOpacity(opacity);
}

bool FakeWindowSystem::startMove(QWindow* window, QPoint grab) {
    m_states[window].moveGrabs.push_back(grab);
    return false;
}

void FakeWindowSystem::takeKeyboard(QWindow* window) {
    if (m_keyboard == window) {
        return;
    }
    m_activeWindow = fakeId(window);
    if (keyboardArrivesLater) {
        m_pendingKeyboard = window;
        return;
    }
    m_keyboard = window;
    emit keyboardChanged();
}

void FakeWindowSystem::deliverKeyboard() {
    if (m_pendingKeyboard != nullptr && m_keyboard != m_pendingKeyboard) {
        m_keyboard = std::exchange(m_pendingKeyboard, nullptr);
        emit keyboardChanged();
    }
}

void FakeWindowSystem::giveKeyboardBack(QWindow* window, WindowId previous) {
    if (m_keyboard != window) {
        return;
    }
    m_keyboard = nullptr;
    m_activeWindow = previous;
    emit keyboardChanged();
}

void FakeWindowSystem::activateOther(WindowId window) {
    m_activeWindow = window;
    if (m_keyboard != nullptr) {
        m_keyboard = nullptr;
        emit keyboardChanged();
    }
}

}  // namespace mosk
