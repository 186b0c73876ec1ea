#pragma once

#include "SharedInstance.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace mosk {

class OverlayController;

// The overlay's screen stack: its last element is the screen on display (an empty stack
// shows home), and the direction of the last move (1 forward, -1 back) for the root view's
// slide. Screens change only through show, push, back and toggle. Main thread only.
class Navigator : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList stack READ stackNames NOTIFY stackChanged)
    Q_PROPERTY(QString top READ topName NOTIFY stackChanged)
    Q_PROPERTY(QString topSettingsPage READ topSettingsPageName NOTIFY stackChanged)
    Q_PROPERTY(double direction READ direction NOTIFY directionChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)

public:
    // Persisted and shown by their lower-camel case names ("general", ...).
    enum class SettingsPage { General, Sharing, Shortcuts, Protection };
    Q_ENUM(SettingsPage)

    struct Screen {
        enum class Kind { Home, Share, PrivateApps, Notes, Web, Settings, Tab, SettingsPage };
        Kind kind = Kind::Home;
        SettingsPage page = SettingsPage::General;  // only for Kind::SettingsPage

        static Screen settingsPage(SettingsPage page) { return {Kind::SettingsPage, page}; }
        friend bool operator==(const Screen& a, const Screen& b) {
            return a.kind == b.kind && (a.kind != Kind::SettingsPage || a.page == b.page);
        }
    };

    explicit Navigator(OverlayController& overlay, QObject* parent = nullptr);
    // The composition root's instance.
    static Navigator& shared() { return SharedInstance<Navigator>::get(); }

    const QList<Screen>& stack() const { return m_stack; }
    Screen top() const { return m_stack.isEmpty() ? Screen{} : m_stack.last(); }
    double direction() const { return m_direction; }
    QString title() const;

    // From anywhere: expands and shows the overlay, then [home] or [home, screen].
    void show(Screen screen);
    // One level deeper from inside a screen; the stack keeps at most one tab entry.
    void push(Screen screen);
    void back();
    // Hides the overlay when it shows `screen` expanded; otherwise show(screen).
    void toggle(Screen screen);

    // Title of the tab screen: the selected tab's title, as its owner reports it ("" until then).
    void setTabTitle(const QString& title);

    // Names as QML uses them: "home", "share", "privateApps", "notes", "web", "settings",
    // "tab", "settingsPage:general" (and the other pages).
    static QString name(Screen screen);
    static std::optional<Screen> fromName(const QString& name);
    static QString name(SettingsPage page);
    static QString title(SettingsPage page);

    Q_INVOKABLE void show(const QString& screenName);
    Q_INVOKABLE void push(const QString& screenName);
    Q_INVOKABLE void toggle(const QString& screenName);
    Q_INVOKABLE void goBack() { back(); }

signals:
    // After every change of the stack, also when it equals the old one. Listeners end a
    // shortcut recording unless the shortcuts settings page is on top.
    void stackChanged();
    void directionChanged();
    void titleChanged();

private:
    QStringList stackNames() const;
    QString topName() const { return name(top()); }
    QString topSettingsPageName() const;
    void setDirection(double direction);
    void stackDidChange();

    OverlayController& m_overlay;
    QList<Screen> m_stack{Screen{}};
    double m_direction = 1;
    QString m_tabTitle;
};

}  // namespace mosk
