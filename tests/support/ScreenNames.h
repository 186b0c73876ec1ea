#pragma once

#include "Navigator.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace mosk::test {

using Screen = Navigator::Screen;
using Kind = Navigator::Kind;

// The tables' short notation: "home", "share", ..., "settingsPage:general".
struct KindName {
    Kind kind;
    const char* name;
};
inline constexpr KindName kKindNames[] = {
    {Kind::Home, "home"},   {Kind::Share, "share"},      {Kind::PrivateApps, "privateApps"},
    {Kind::Notes, "notes"}, {Kind::Web, "web"},          {Kind::Settings, "settings"},
    {Kind::Tab, "tab"},     {Kind::Page, "settingsPage"}};

inline QString nameOf(const Screen& screen) {
    for (const auto& entry : kKindNames) {
        if (entry.kind == screen.kind) {
            const QString name = QString::fromLatin1(entry.name);
            return screen.kind == Kind::Page ? name + QLatin1Char(':') + Navigator::name(screen.page) : name;
        }
    }
    return {};
}

inline Screen screenNamed(const char* text) {
    const QString name = QString::fromLatin1(text);
    for (const auto& entry : kKindNames) {
        if (name.section(QLatin1Char(':'), 0, 0) == QLatin1String(entry.name)) {
            if (entry.kind == Kind::Page) {
                return Screen::settingsPage(*Navigator::settingsPageNamed(name.section(QLatin1Char(':'), 1)));
            }
            return Screen{entry.kind};
        }
    }
    ADD_FAILURE() << "no screen is named " << text;
    return {};
}

// The navigator's stack in the short notation, e.g. "home settings settingsPage:general".
inline QString stackText(const Navigator& navigator) {
    QStringList names;
    for (const Screen& screen : navigator.stack()) {
        names << nameOf(screen);
    }
    return names.join(QLatin1Char(' '));
}

}  // namespace mosk::test
