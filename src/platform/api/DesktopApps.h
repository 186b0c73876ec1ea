#pragma once

#include <QObject>
#include <QString>

#include <vector>

namespace mosk {

// One installed application: its desktop entry (Type=Application, not Hidden).
struct DesktopApp {
    QString id;              // the desktop-file id: "org.mozilla.firefox", "signal-desktop"
    QString name;            // Name, localized for the user's language
    QString iconName;        // Icon as written: a theme name or an absolute path
    QString startupWMClass;  // StartupWMClass, empty when none
    QString executable;      // the file name of TryExec, else of Exec's program; never run
    QString flatpakId;       // X-Flatpak, empty when none
    bool noDisplay = false;  // NoDisplay=true: not offered in app lists

    friend bool operator==(const DesktopApp&, const DesktopApp&) = default;
};

// The installed desktop entries (XDG data dirs, Flatpak exports included) and their icons.
// Read on first use and again after the folders change. Nothing here runs an entry.
// Main thread only.
class DesktopApps : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Every installed app, each id once (the first folder that has it wins), sorted by id.
    virtual const std::vector<DesktopApp>& apps() = 0;
    // The app with this desktop-file id; null when none.
    virtual const DesktopApp* app(const QString& id) = 0;
    // The icon file for an icon name through the desktop's icon theme (hicolor as the
    // fallback), the size nearest `sizePixels`; empty when none is installed.
    virtual QString iconFile(const QString& iconName, int sizePixels) = 0;

signals:
    // The installed apps changed; apps() reads them again.
    void changed();
};

}  // namespace mosk
