/*
 * Maps the window operations that Qt offers onto QWindow calls and leaves the others empty, so
 * callers can run the same sequence without an X11 display.
 */
#include "null/NullWindowSystem.h"

#include <QCoreApplication>
#include <QWindow>

namespace mosk {

QString NullWindowSystem::problem() {
    return QCoreApplication::translate("NullWindowSystem",
                                       "Quib needs an X11 session; its windows cannot stay above others here.");
}

void NullWindowSystem::prepareWindow(QWindow*, WindowLevel) {}

void NullWindowSystem::orderFront(QWindow* window) {
    window->show();
    window->raise();
}

void NullWindowSystem::setClickThrough(QWindow*, bool) {}

void NullWindowSystem::setOpacity(QWindow* window, double opacity) { window->setOpacity(opacity); }

// Only a request: the window system may refuse or grant it later, so holdsKeyboard() can still be
// false right after this.
void NullWindowSystem::takeKeyboard(QWindow* window) { window->requestActivate(); }

void NullWindowSystem::giveKeyboardBack(QWindow*, WindowId) {}

// Accepts null, unlike the calls above that use the window.
bool NullWindowSystem::holdsKeyboard(const QWindow* window) const { return window != nullptr && window->isActive(); }

}  // namespace mosk
