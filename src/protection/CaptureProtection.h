#pragma once

#include "api/WindowSystem.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

class QWindow;

namespace mosk {

class ApplicationEvents;
class DefaultsStore;

// Whether the program's windows may appear in what the program itself captures.
//
// X11 lets any client read any window, so nothing here can hide a window from another
// program's screen capture. What it keeps is each window's sharing type: windows whose type
// is None are left out of everything Quib captures (the Quib window, the live preview, the
// screenshot and copy-text features); ReadOnly windows are included. The switch starts off
// when MOSK_ALLOW_CAPTURE is exactly "1", else from "protectionEnabled", else on.
//
// The exempt set holds native window ids, never object addresses (a later window can reuse
// an address); an id leaves the set when its window is destroyed. Main thread only.
class CaptureProtection : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY isEnabledChanged)

public:
    enum class SharingType { None, ReadOnly };
    Q_ENUM(SharingType)

    // `environmentAllowsCapture`: the value of MOSK_ALLOW_CAPTURE is exactly "1". The adapters
    // are not owned and must outlive the service.
    CaptureProtection(DefaultsStore& defaults, WindowSystem& windowSystem, ApplicationEvents& events,
                      bool environmentAllowsCapture, QObject* parent = nullptr);

    bool isEnabled() const { return m_isEnabled; }
    // Stores "protectionEnabled" and applies the rule to every window before returning;
    // the current value changes nothing.
    void setEnabled(bool enabled);

    bool isExempt(WindowId window) const { return m_exempt.contains(window); }
    void insertExempt(WindowId window) { m_exempt.insert(window); }
    void removeExempt(WindowId window) { m_exempt.remove(window); }
    // Creates the native window when needed.
    bool isExempt(QWindow* window) const;
    void insertExempt(QWindow* window);
    void removeExempt(QWindow* window);

    // Applies the rule to every top-level window now, and from now on to every window when
    // it is shown.
    void start();
    void applyToAllWindows();
    // The per-window rule: nothing for an exempt window, else the wanted sharing type.
    void apply(QWindow* window);

    SharingType wantedSharingType() const { return m_isEnabled ? SharingType::None : SharingType::ReadOnly; }
    // The sharing type a window of ours has (None until the rule first ran for it).
    SharingType sharingType(const QWindow* window) const;
    // Whether Quib's own capture may include this window of ours: exempt, or ReadOnly.
    bool isCapturable(WindowId window) const;

signals:
    void isEnabledChanged();

private:
    void forget(WindowId window);

    DefaultsStore& m_defaults;
    WindowSystem& m_windowSystem;
    ApplicationEvents& m_events;
    bool m_isEnabled = true;
    bool m_started = false;
    QSet<WindowId> m_exempt;
    QHash<WindowId, SharingType> m_sharingTypes;
};

}  // namespace mosk
