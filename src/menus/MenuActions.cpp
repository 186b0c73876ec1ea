/*
 * Carries out tab, page and zoom commands by calling the collaborators in m_deps, and reports
 * which commands are enabled. perform() maps a command to its method, and validate() answers for
 * the same command without changing anything. perform() does not consult validate(), so the caller
 * has to ask first. The selected tab and page are looked up on each call and not kept, and page
 * commands do nothing when there is no page.
 */
#include "MenuActions.h"

#include "Navigator.h"
#include "OverlayController.h"
#include "OverlayPanel.h"
#include "Preferences.h"
#include "TabStore.h"
#include "api/WindowSystem.h"
#include "web/WebScreenFocus.h"

#include <algorithm>

namespace mosk {

MenuActions::MenuActions(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)) {}

bool MenuActions::isOverlayKey() const {
    const QWindow* panel = m_deps.overlay.panel();
    // The null test comes first so that the window system is never asked about a missing panel.
    return panel != nullptr && m_deps.windowSystem.holdsKeyboard(panel);
}

WebTabBase* MenuActions::selectedPage() const {
    const std::optional<OverlayTab> tab = m_deps.tabs.selectedTab();
    return tab ? tab->webTab() : nullptr;
}

void MenuActions::perform(Command command, int tab) {
    switch (command) {
    case Command::OpenSettings:
        openSettings();
        break;
    case Command::NewTab:
        newTab();
        break;
    case Command::NewNote:
        newNote();
        break;
    case Command::CloseTab:
        closeTab();
        break;
    case Command::OpenLocation:
        openLocation();
        break;
    case Command::Reload:
        reload();
        break;
    case Command::GoBack:
        goBack();
        break;
    case Command::GoForward:
        goForward();
        break;
    case Command::PreviousTab:
        previousTab();
        break;
    case Command::NextTab:
        nextTab();
        break;
    case Command::SelectTab:
        selectTab(tab);
        break;
    case Command::ZoomIn:
        zoomIn();
        break;
    case Command::ZoomOut:
        zoomOut();
        break;
    case Command::ZoomReset:
        zoomReset();
        break;
    }
}

// The first three commands stay enabled without the overlay having the keyboard; closeTab() relies
// on this to close other windows.
bool MenuActions::validate(Command command) const {
    switch (command) {
    case Command::OpenSettings:
    case Command::CloseTab:
    case Command::NewNote:
        return true;
    case Command::Reload: {
        WebTabBase* page = selectedPage();
        return isOverlayKey() && page != nullptr && !m_deps.pages.isBlank(*page);
    }
    case Command::GoBack: {
        WebTabBase* page = selectedPage();
        return isOverlayKey() && page != nullptr && m_deps.pages.canGoBack(*page);
    }
    case Command::GoForward: {
        WebTabBase* page = selectedPage();
        return isOverlayKey() && page != nullptr && m_deps.pages.canGoForward(*page);
    }
    // Covers new tab, open location, tab switching and zoom. Zoom needs no page here because it
    // falls back to a font size.
    default:
        return isOverlayKey();
    }
}

void MenuActions::openSettings() { m_deps.navigator.show(Navigator::Screen{Navigator::Screen::Kind::Settings}); }

void MenuActions::newTab() {
    m_deps.navigator.show(Navigator::Screen{Navigator::Screen::Kind::Web});
    m_deps.webAddressFocus.requestAddressFocus();
    m_deps.overlay.focus(true);
}

void MenuActions::newNote() {
    m_deps.tabs.newNote();
    m_deps.overlay.focus(true);
}

void MenuActions::closeTab() {
    // With the keyboard outside the overlay, the command closes the window that has it. The
    // comparison with the panel keeps the overlay itself from being closed when Qt still reports
    // it as focused.
    if (!isOverlayKey()) {
        QWindow* window = m_deps.keyWindow();
        if (window != nullptr && window != m_deps.overlay.panel()) {
            window->close();
        }
        return;
    }
    // Emptiness is tested first, so topKind() is asked only of a stack with a screen on it. Unless
    // a tab is on top, the command goes back one screen and leaves the tabs alone.
    if (m_deps.navigator.stack().isEmpty() || m_deps.navigator.topKind() != Navigator::Kind::Tab) {
        m_deps.navigator.back();
        return;
    }
    if (const std::optional<Uuid>& selected = m_deps.tabs.selectedID()) {
        m_deps.tabs.close(*selected);
    }
}

void MenuActions::openLocation() {
    // This asks for the visible web tab, not the selected one as reload() does; without one it
    // acts as newTab().
    if (WebTabBase* page = m_deps.tabs.visibleWebTab()) {
        m_deps.pages.requestAddressFocus(*page);
    } else {
        newTab();
    }
}

void MenuActions::reload() {
    if (WebTabBase* page = selectedPage()) {
        m_deps.pages.reload(*page);
    }
}

void MenuActions::goBack() {
    if (WebTabBase* page = selectedPage()) {
        m_deps.pages.goBack(*page);
    }
}

void MenuActions::goForward() {
    if (WebTabBase* page = selectedPage()) {
        m_deps.pages.goForward(*page);
    }
}

void MenuActions::previousTab() { m_deps.tabs.selectNext(-1); }

void MenuActions::nextTab() { m_deps.tabs.selectNext(1); }

void MenuActions::selectTab(int index) { m_deps.tabs.select(index); }

void MenuActions::zoom(int step) {
    const std::optional<OverlayTab> tab = m_deps.tabs.selectedTab();
    Preferences& preferences = m_deps.preferences;
    // A tab that is not a note returns from this block even when it has no page, so its zoom keys
    // never change the note fonts.
    if (tab && !tab->isNote()) {
        if (WebTabBase* page = tab->webTab()) {
            // Each step adds 0.1: from 1.0, bigger gives 1.1, and at 3.0 it stays 3.0. Step 0 sets
            // 1.0 whatever the current zoom.
            m_deps.pages.setPageZoom(*page,
                                     step == 0 ? 1.0 : std::clamp(m_deps.pages.pageZoom(*page) + 0.1 * step, 0.5, 3.0));
        }
        return;
    }
    // With no tab selected, the editor font below changes even in Present mode. Steps are 2 points
    // and clamp at the ends: 71 goes to 72, not 73.
    if (tab && preferences.notesMode() == Preferences::NotesMode::Present) {
        preferences.setPresentFontSize(step == 0 ? 30.0
                                                 : std::clamp(preferences.presentFontSize() + 2.0 * step, 16.0, 72.0));
    } else {
        preferences.setNotesFontSize(step == 0 ? 18.0
                                               : std::clamp(preferences.notesFontSize() + 2.0 * step, 12.0, 48.0));
    }
}

}  // namespace mosk
