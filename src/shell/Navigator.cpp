#include "Navigator.h"

#include "OverlayController.h"

namespace mosk {

namespace {
using Kind = Navigator::Screen::Kind;

struct KindName {
    Kind kind;
    const char* name;
    const char* title;
};
constexpr KindName kKinds[] = {
    {Kind::Home, "home", "Quib"},       {Kind::Share, "share", "Share"},
    {Kind::PrivateApps, "privateApps", "Private Apps & Windows"},
    {Kind::Notes, "notes", "Notes"},    {Kind::Web, "web", "Web"},
    {Kind::Settings, "settings", "Settings"}, {Kind::Tab, "tab", ""},
    {Kind::SettingsPage, "settingsPage", ""},
};

struct PageName {
    Navigator::SettingsPage page;
    const char* name;
    const char* title;
};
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

QString Navigator::title(SettingsPage page) {
    for (const auto& entry : kPages) {
        if (entry.page == page) {
            return QString::fromLatin1(entry.title);
        }
    }
    return {};
}

QString Navigator::name(Screen screen) {
    for (const auto& entry : kKinds) {
        if (entry.kind == screen.kind) {
            QString result = QString::fromLatin1(entry.name);
            if (screen.kind == Kind::SettingsPage) {
                result += QLatin1Char(':') + name(screen.page);
            }
            return result;
        }
    }
    return {};
}

std::optional<Navigator::Screen> Navigator::fromName(const QString& text) {
    const QString kindName = text.section(QLatin1Char(':'), 0, 0);
    const QString pageName = text.section(QLatin1Char(':'), 1);
    for (const auto& entry : kKinds) {
        if (kindName != QLatin1String(entry.name)) {
            continue;
        }
        if (entry.kind != Kind::SettingsPage) {
            return pageName.isEmpty() && !text.contains(QLatin1Char(':')) ? std::optional<Screen>(Screen{entry.kind})
                                                                          : std::nullopt;
        }
        for (const auto& page : kPages) {
            if (pageName == QLatin1String(page.name)) {
                return Screen::settingsPage(page.page);
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

QString Navigator::title() const {
    const Screen screen = top();
    switch (screen.kind) {
    case Kind::Tab:
        return m_tabTitle;
    case Kind::SettingsPage:
        return title(screen.page);
    default:
        for (const auto& entry : kKinds) {
            if (entry.kind == screen.kind) {
                return QString::fromUtf8(entry.title);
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
    if (top().kind == Kind::Tab) {
        emit titleChanged();
    }
}

QStringList Navigator::stackNames() const {
    QStringList names;
    for (const auto& screen : m_stack) {
        names << name(screen);
    }
    return names;
}

QString Navigator::topSettingsPageName() const {
    const Screen screen = top();
    return screen.kind == Kind::SettingsPage ? name(screen.page) : QString();
}

void Navigator::setDirection(double direction) {
    if (m_direction != direction) {
        m_direction = direction;
        emit directionChanged();
    }
}

void Navigator::stackDidChange() {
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
        if (found != m_stack.end()) {
            m_stack.erase(found, m_stack.end());
            stackDidChange();
        }
    }
    m_stack.append(screen);
    stackDidChange();
}

void Navigator::back() {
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

void Navigator::show(const QString& screenName) {
    if (const auto screen = fromName(screenName)) {
        show(*screen);
    }
}

void Navigator::push(const QString& screenName) {
    if (const auto screen = fromName(screenName)) {
        push(*screen);
    }
}

void Navigator::toggle(const QString& screenName) {
    if (const auto screen = fromName(screenName)) {
        toggle(*screen);
    }
}

}  // namespace mosk
