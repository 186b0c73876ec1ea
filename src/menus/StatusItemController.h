#pragma once

#include "StatusMenu.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace mosk {

class CaptureProtection;
class HotKeyCenter;
class OverlayController;
class Navigator;
class Preferences;
class Screens;

// The status (tray) item: an icon whose glyph says whether capture protection is on, and a
// menu, rebuilt from the current state each time it opens (StatusMenu::build), that reaches
// the main features without the overlay. Without a tray on the desktop the same menu opens
// from the overlay (popUpMenu) and the user is told once.
//
// The icon and menu need a QApplication; without one (tests on fakes) install() makes none
// and the menu's state and actions still work. Collaborators are not owned and must outlive
// the controller. Main thread only.
class StatusItemController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isTrayAvailable READ isTrayAvailable NOTIFY isTrayAvailableChanged)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY toolTipChanged)

public:
    // The features of other parts of the program that the menu reaches.
    struct Features {
        std::function<ShareMenuState()> shareState = [] { return ShareMenuState{}; };
        std::function<void(const QString&)> activateSetup = [](const QString&) {};
        std::function<void()> togglePrivacyCurtain = [] {};
        std::function<void()> showQuickNote = [] {};
        std::function<void()> copyText = [] {};
        std::function<void()> enterControlMode = [] {};
        std::function<bool()> canCheckForUpdates = [] { return false; };
        std::function<void()> checkForUpdates = [] {};
        std::function<void()> quit = [] {};
    };

    struct Dependencies {
        OverlayController& overlay;
        Navigator& navigator;
        Preferences& preferences;
        CaptureProtection& protection;
        HotKeyCenter& hotKeys;
        Screens& screens;
        Features features;
    };

    explicit StatusItemController(Dependencies dependencies, QObject* parent = nullptr);
    ~StatusItemController() override;

    // Whether the desktop shows tray icons; cheap, so that the overlay's first frame shows its
    // menu button where there is no tray.
    void checkTray();
    // Checks the tray, makes the tray icon (or says that there is no tray: trayMissing) and
    // follows capture protection; once.
    void install();
    bool isInstalled() const { return m_installed; }
    bool isTrayAvailable() const { return m_isTrayAvailable; }
    // "Quib — " and what protection does now.
    QString toolTip() const;
    // Whether the glyph shows the peeking face (protection on).
    bool showsPeekingGlyph() const { return m_peeking; }
    QSystemTrayIcon* trayIcon() const { return m_tray.get(); }

    // The menu for the current state.
    StatusMenuState currentState() const;
    std::vector<StatusMenuItem> menuItems() const { return StatusMenu::build(currentState()); }
    // Carries out a menu item's command (queued ones on the next turn of the event loop).
    void trigger(StatusMenuItem::Command command, const QVariant& value = {});
    // Opens the menu at a point of the desktop (the overlay's menu button).
    Q_INVOKABLE void popUpMenu(QPoint globalPosition);

signals:
    void isTrayAvailableChanged();
    void toolTipChanged();
    // Once, when the desktop has no tray: what the user should know.
    void trayMissing(const QString& message);

private:
    void updateIcon();
    void rebuild(QMenu& menu, const std::vector<StatusMenuItem>& items);
    void queue(std::function<void()> work);

    Dependencies m_deps;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<QMenu> m_menu;
    bool m_installed = false;
    bool m_trayChecked = false;
    bool m_isTrayAvailable = false;
    bool m_peeking = false;
};

}  // namespace mosk
