#pragma once

#include <QObject>
#include <QGuiApplication>
#include <QWindow>

#include <functional>

namespace mosk {

class Navigator;
class OverlayController;
class Preferences;
class TabStore;
class WebTabBase;
class WindowSystem;
namespace WebScreen {
class AddressFocus;
}

// What the View menu does to a web page. The program's pages are the web subsystem's tabs
// (WebPageCommandsWeb); pages of another kind answer false, 1 and nothing.
class WebPageCommands {
public:
    virtual ~WebPageCommands() = default;
    // True while the page has no address yet.
    virtual bool isBlank(WebTabBase& page) const = 0;
    virtual bool canGoBack(WebTabBase& page) const = 0;
    virtual bool canGoForward(WebTabBase& page) const = 0;
    // Clears the page's last load error, then reloads it.
    virtual void reload(WebTabBase& page) = 0;
    virtual void goBack(WebTabBase& page) = 0;
    virtual void goForward(WebTabBase& page) = 0;
    virtual double pageZoom(WebTabBase& page) const = 0;
    virtual void setPageZoom(WebTabBase& page, double zoom) = 0;
    // The page's address field takes the keyboard focus.
    virtual void requestAddressFocus(WebTabBase& page) = 0;
};

// The View menu's commands and the Settings item, carried out on the overlay, its navigator,
// the preferences, the tab strip and its web pages, and their enabled state. The menu itself
// is the set of key equivalents that MainMenu registers. Holds no state of its own.
// Collaborators are not owned and must outlive it. Main thread only.
class MenuActions : public QObject {
    Q_OBJECT

public:
    enum class Command {
        OpenSettings,
        NewTab,
        NewNote,
        CloseTab,
        OpenLocation,
        Reload,
        GoBack,
        GoForward,
        PreviousTab,
        NextTab,
        SelectTab,
        ZoomIn,
        ZoomOut,
        ZoomReset,
    };
    Q_ENUM(Command)

    struct Dependencies {
        OverlayController& overlay;
        Navigator& navigator;
        Preferences& preferences;
        TabStore& tabs;
        WebScreen::AddressFocus& webAddressFocus;
        WebPageCommands& pages;
        // Whether the overlay panel holds the keyboard.
        WindowSystem& windowSystem;
        // Our window that has the keyboard; null when none has it.
        std::function<QWindow*()> keyWindow = [] { return QGuiApplication::focusWindow(); };
    };

    explicit MenuActions(Dependencies dependencies, QObject* parent = nullptr);

    // Carries the command out; `tab` is the position Select Tab chooses (0 to 8).
    void perform(Command command, int tab = 0);
    // Whether the command's item is enabled, so its keys act.
    bool validate(Command command) const;

    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void newTab();
    Q_INVOKABLE void newNote();
    Q_INVOKABLE void closeTab();
    Q_INVOKABLE void openLocation();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void goForward();
    Q_INVOKABLE void previousTab();
    Q_INVOKABLE void nextTab();
    Q_INVOKABLE void selectTab(int index);
    Q_INVOKABLE void zoomIn() { zoom(1); }
    Q_INVOKABLE void zoomOut() { zoom(-1); }
    Q_INVOKABLE void zoomReset() { zoom(0); }
    // The zoom step (+1 bigger, -1 smaller, 0 actual size): the selected web page's zoom
    // (0.5 to 3), else the presentation's font (16 to 72) while a note tab is presented,
    // else the editor's font (12 to 48).
    void zoom(int step);

    // The overlay panel exists and holds the keyboard (asked of the window system, not the
    // controller's observed copy).
    bool isOverlayKey() const;

private:
    // The selected tab's page, whatever screen is on top; null for a note tab or none.
    WebTabBase* selectedPage() const;

    Dependencies m_deps;
};

}  // namespace mosk
