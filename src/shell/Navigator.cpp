/*
 * Changes the screen stack and reports it through stackDidChange(), which raises the revision and
 * announces both the stack and the title. The direction is set before the stack changes, so a view
 * that reacts to stackChanged already reads the new one. show() and toggle() also expand, show or
 * hide the overlay, while push() and back() leave it alone.
 */
#include "Navigator.h"

#include "OverlayController.h"

#include <QCoreApplication>

namespace mosk {

namespace {
using Kind = Navigator::Kind;

// Tab and Page have no entry in the table of kinds; title() answers them before it searches.
struct KindTitle {
    Kind kind;
    const char* title;
};
// Titles are translated where they are read (context "Navigator").
constexpr KindTitle kKinds[] = {
    {Kind::Home, "Quib"},   {Kind::Share, "Share"}, {Kind::PrivateApps, "Private Apps & Windows"},
    {Kind::Notes, "Notes"}, {Kind::Web, "Web"},     {Kind::Settings, "Settings"},
};

struct PageName {
    Navigator::SettingsPage page;
    const char* name;
    const char* title;
};
// settingsPageNamed() compares `name` exactly, including case, so a changed name no longer matches
// one stored earlier.
constexpr PageName kPages[] = {
    {Navigator::SettingsPage::General, "general", "General"},
    {Navigator::SettingsPage::Sharing, "sharing", "Sharing"},
    {Navigator::SettingsPage::Shortcuts, "shortcuts", "Shortcuts"},
    {Navigator::SettingsPage::Protection, "protection", "Protection"},
};
}  // namespace

Navigator::Navigator(OverlayController& overlay, QObject* parent) : QObject(parent), m_overlay(overlay) {}

QString Navigator::name(SettingsPage page) {
    for (const auto& entry : kPages) {
        if (entry.page == page) {
            return QString::fromLatin1(entry.name);
        }
    }
    return {};
}

std::optional<Navigator::SettingsPage> Navigator::settingsPageNamed(QStringView name) {
    for (const auto& entry : kPages) {
        if (name == QLatin1String(entry.name)) {
            return entry.page;
        }
    }
    return std::nullopt;
}

QString Navigator::title(SettingsPage page) {
    for (const auto& entry : kPages) {
        if (entry.page == page) {
            return QCoreApplication::translate("Navigator", entry.title);
        }
    }
    return {};
}

QString Navigator::title() const {
    const Screen screen = top();
    switch (screen.kind) {
    case Kind::Tab:
        return m_tabTitle;
    case Kind::Page:
        return title(screen.page);
    default:
        for (const auto& entry : kKinds) {
            if (entry.kind == screen.kind) {
                return QCoreApplication::translate("Navigator", entry.title);
            }
        }
        return {};
    }
}

void Navigator::setTabTitle(const QString& title) {
    if (m_tabTitle == title) {
        return;
    }
    m_tabTitle = title;
    // Under another screen the title is just kept; stackDidChange() announces it once the tab
    // comes to the top.
    if (top().kind == Kind::Tab) {
        emit titleChanged();
    }
}

void Navigator::setDirection(double direction) {
    if (m_direction != direction) {
        m_direction = direction;
        emit directionChanged();
    }
}

void Navigator::stackDidChange() {
    ++m_revision;
    emit stackChanged();
    emit titleChanged();
}

void Navigator::show(Screen screen) {
    if (m_overlay.isCompact()) {
        m_overlay.toggleCompact();
    }
    if (!m_overlay.isVisible()) {
        m_overlay.show();
    }
    // The stack stays as deep as it was: show() of the page on top of [home, settings, page] still
    // lets back() lead to the settings.
    if (screen == top()) {
        return;
    }
    setDirection(1);
    m_stack = screen.kind == Kind::Home ? QList<Screen>{Screen{}} : QList<Screen>{Screen{}, screen};
    stackDidChange();
}

void Navigator::push(Screen screen) {
    if (screen == top()) {
        return;
    }
    setDirection(1);
    if (screen.kind == Kind::Tab) {
        const auto found =
            std::find_if(m_stack.begin(), m_stack.end(), [](const Screen& s) { return s.kind == Kind::Tab; });
        // The old tab goes together with all that lies above it: pushing a tab onto [home, web,
        // tab, page] first leaves [home, web], then gives [home, web, tab]. Listeners are told of
        // both changes.
        if (found != m_stack.end()) {
            m_stack.erase(found, m_stack.end());
            stackDidChange();
        }
    }
    m_stack.append(screen);
    stackDidChange();
}

void Navigator::back() {
    // The last screen stays, so going back from home does nothing.
    if (m_stack.size() <= 1) {
        return;
    }
    setDirection(-1);
    m_stack.removeLast();
    stackDidChange();
}

void Navigator::toggle(Screen screen) {
    if (m_overlay.isVisible() && !m_overlay.isCompact() && top() == screen) {
        m_overlay.hide();
    } else {
        show(screen);
    }
}

}  // namespace mosk
