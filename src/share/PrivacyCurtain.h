#pragma once

#include "ShareSettings.h"
#include "api/WindowSystem.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

class QQuickView;
class QWindow;

namespace mosk {

class CaptureProtection;
class QmlServices;
class Screens;
struct ScreenArea;

// The privacy curtain: one plain window over each whole display, with a pause symbol and the
// curtain message, so that whoever watches the screen (an entire-screen share, a recording,
// the "Quib" window) sees the curtain instead of the desktop while the user goes on working
// in the overlay above it. Unlike the program's other windows the curtain is meant to be
// captured: its windows are exempt from capture protection while it is up. They take the
// clicks that land on them. Only the first display's curtain has the "Show Screen" button.
//
// While it is up it follows the displays: a display connected gets its curtain at once, and
// a disconnected display's curtain goes. The message and colour are those of the moment it
// was shown. Main thread only.
class PrivacyCurtain : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isUp READ isUp NOTIFY isUpChanged)

public:
    struct Dependencies {
        ShareSettings& settings;
        Screens& screens;
        WindowSystem& windowSystem;
        CaptureProtection& protection;
        // What the curtain's view reads (not owned; must outlive the curtain).
        const QmlServices& qml;
        // Each curtain window's view; empty draws nothing (tests of the windows).
        QUrl view;
    };

    static const QUrl kView;

    explicit PrivacyCurtain(Dependencies dependencies, QObject* parent = nullptr);
    ~PrivacyCurtain() override;

    bool isUp() const { return !m_curtains.empty(); }
    // Covers every display; nothing when the curtain is already up or there is no display.
    Q_INVOKABLE void show();
    // Takes every curtain window down; nothing when the curtain is down.
    Q_INVOKABLE void hide();
    // Hides the curtain when it is up, shows it otherwise.
    Q_INVOKABLE void toggle();

    // The curtain windows, in the order of the displays; empty while down.
    std::vector<QWindow*> windows() const;
    std::vector<WindowId> windowNumbers() const;
    // The display each window covers (by name), in the order of windows().
    QStringList displayNames() const;
    // The window with the "Show Screen" button, or none.
    QWindow* buttonWindow() const;

    // For the views: the button's press.
    Q_INVOKABLE void showScreen();

signals:
    void isUpChanged();

private:
    struct Curtain {
        QString display;
        std::unique_ptr<QQuickView> window;
    };

    void cover(const ScreenArea& display);
    void followDisplays();
    void markFirst();

    Dependencies m_deps;
    std::vector<Curtain> m_curtains;
    // Windows taken down, deleted in the next turn of the event loop (the event that took them
    // down may still be running in them) or with the curtain, whichever comes first.
    std::vector<std::unique_ptr<QQuickView>> m_retired;
    void retire(std::unique_ptr<QQuickView> window);
    QString m_message;
    ShareSettings::PlainBackground m_background = ShareSettings::PlainBackground::Graphite;
};

}  // namespace mosk
