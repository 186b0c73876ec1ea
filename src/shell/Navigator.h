#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>

#include <optional>

namespace mosk {

class OverlayController;

// The overlay's screen stack: its last element is the screen on display (an empty stack
// shows home), and the direction of the last move (1 forward, -1 back) for the root view's
// slide. Screens change only through show, push, back and toggle. Views read the top screen
// as a Kind and, for a settings page, a SettingsPage. Main thread only.
class Navigator : public QObject {
    Q_OBJECT
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(mosk::Navigator::Kind topKind READ topKind NOTIFY stackChanged)
    Q_PROPERTY(mosk::Navigator::SettingsPage topSettingsPage READ topSettingsPage NOTIFY stackChanged)
    // Counts the changes of the stack; a view tells a new screen from another tab on the same one.
    Q_PROPERTY(int revision READ revision NOTIFY stackChanged)
    Q_PROPERTY(double direction READ direction NOTIFY directionChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)

public:
    // Page: one page of the settings (with its SettingsPage).
    enum class Kind { Home, Share, PrivateApps, Notes, Web, Settings, Tab, Page };
    Q_ENUM(Kind)
    // Persisted by their lower-camel case names ("general", ...).
    enum class SettingsPage { General, Sharing, Shortcuts, Protection };
    Q_ENUM(SettingsPage)

    struct Screen {
        using Kind = Navigator::Kind;
        Kind kind = Kind::Home;
        SettingsPage page = SettingsPage::General;  // only for Kind::Page

        static Screen settingsPage(SettingsPage page) { return {Kind::Page, page}; }
        friend bool operator==(const Screen& a, const Screen& b) {
            return a.kind == b.kind && (a.kind != Kind::Page || a.page == b.page);
        }
    };

    explicit Navigator(OverlayController& overlay, QObject* parent = nullptr);

    const QList<Screen>& stack() const { return m_stack; }
    Screen top() const { return m_stack.isEmpty() ? Screen{} : m_stack.last(); }
    int depth() const { return int(m_stack.size()); }
    Kind topKind() const { return top().kind; }
    // The top screen's page; General when the top screen is no settings page.
    SettingsPage topSettingsPage() const { return top().kind == Kind::Page ? top().page : SettingsPage::General; }
    int revision() const { return m_revision; }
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

    // The stored name of a page ("general") and its title ("General").
    static QString name(SettingsPage page);
    static std::optional<SettingsPage> settingsPageNamed(QStringView name);
    static QString title(SettingsPage page);

    // For views: a screen of a kind other than SettingsPage, and a settings page.
    Q_INVOKABLE void showScreen(mosk::Navigator::Kind kind) { show(Screen{kind}); }
    Q_INVOKABLE void pushScreen(mosk::Navigator::Kind kind) { push(Screen{kind}); }
    Q_INVOKABLE void pushSettingsPage(mosk::Navigator::SettingsPage page) { push(Screen::settingsPage(page)); }
    Q_INVOKABLE void goBack() { back(); }
    Q_INVOKABLE QString settingsPageTitle(mosk::Navigator::SettingsPage page) const { return title(page); }

signals:
    // After every change of the stack, also when it equals the old one. Listeners end a
    // shortcut recording unless the shortcuts settings page is on top.
    void stackChanged();
    void directionChanged();
    void titleChanged();

private:
    void setDirection(double direction);
    void stackDidChange();

    OverlayController& m_overlay;
    QList<Screen> m_stack{Screen{}};
    int m_revision = 0;
    double m_direction = 1;
    QString m_tabTitle;
};

}  // namespace mosk
