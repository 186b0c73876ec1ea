/*
 * Keeps a sharing type per native window id and answers from it whether a window may appear in the
 * program's own captures. The switch decides the wanted type; apply() records it for one window,
 * and runs for all top-level windows at start and on each change of the switch, and for single
 * windows as they become ready. Exempt ids bypass the rule.
 */
#include "CaptureProtection.h"

#include "DefaultsKeys.h"
#include "api/ApplicationEvents.h"
#include "api/DefaultsStore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace mosk {

namespace {
WindowId nativeId(const QWindow* window) { return static_cast<WindowId>(window->winId()); }
}  // namespace

CaptureProtection::CaptureProtection(DefaultsStore& defaults, WindowSystem& windowSystem, ApplicationEvents& events,
                                     bool environmentAllowsCapture, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_windowSystem(windowSystem), m_events(events) {
    const QJsonValue stored = defaults.value(defaults::kProtectionEnabled);
    // The environment wins over the stored value. A stored value that is not a bool is ignored,
    // leaving the default of on.
    if (environmentAllowsCapture) {
        m_isEnabled = false;
    } else if (stored.isBool()) {
        m_isEnabled = stored.toBool();
    }
    connect(&m_windowSystem, &WindowSystem::windowDestroyed, this, &CaptureProtection::forget);
}

void CaptureProtection::setEnabled(bool enabled) {
    if (enabled == m_isEnabled) {
        return;
    }
    m_isEnabled = enabled;
    // Slots run before the windows are updated: wantedSharingType() is already new here, while
    // sharingType() still gives the old type.
    emit isEnabledChanged();
    m_defaults.setValue(defaults::kProtectionEnabled, enabled);
    applyToAllWindows();
}

bool CaptureProtection::isExempt(QWindow* window) const { return isExempt(nativeId(window)); }

void CaptureProtection::insertExempt(QWindow* window) { insertExempt(nativeId(window)); }

void CaptureProtection::removeExempt(QWindow* window) { removeExempt(nativeId(window)); }

void CaptureProtection::start() {
    if (!m_started) {
        m_started = true;
        // Showing a window, or Qt making its native window, brings it to the wanted type
        // before its first frame.
        connect(&m_events, &ApplicationEvents::windowReady, this, [this](QWindow* window) {
            if (window->handle() != nullptr) {
                apply(window);
            }
        });
    }
    applyToAllWindows();
}

void CaptureProtection::applyToAllWindows() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // winId() would create a native window, so windows without one are skipped; windowReady
        // brings them in later.
        if (window->handle() != nullptr) {
            apply(window);
        }
    }
}

void CaptureProtection::apply(QWindow* window) {
    const WindowId id = nativeId(window);
    if (m_exempt.contains(id)) {
        return;
    }
    const SharingType wanted = wantedSharingType();
    auto found = m_sharingTypes.find(id);
    if (found == m_sharingTypes.end()) {
        m_sharingTypes.insert(id, wanted);
    } else if (found.value() != wanted) {
        found.value() = wanted;
    }
}

CaptureProtection::SharingType CaptureProtection::sharingType(const QWindow* window) const {
    return m_sharingTypes.value(nativeId(window), SharingType::None);
}

bool CaptureProtection::isCapturable(WindowId window) const {
    // An id the rule has not seen counts as None, so a new window is left out of captures until
    // apply() has run for it.
    return m_exempt.contains(window) || m_sharingTypes.value(window, SharingType::None) == SharingType::ReadOnly;
}

void CaptureProtection::forget(WindowId window) {
    // The X server can hand out an id again, and a leftover entry would then apply to an unrelated
    // window.
    m_exempt.remove(window);
    m_sharingTypes.remove(window);
}

}  // namespace mosk
