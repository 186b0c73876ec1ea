#pragma once

#include "Symbols.h"
#include "Theme.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace mosk {

// QML sees the process's palette as the singleton `Theme`.
struct ThemeForeign {
    Q_GADGET
    QML_FOREIGN(mosk::Theme)
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

public:
    static Theme* create(QQmlEngine*, QJSEngine*) {
        Theme* theme = &Theme::shared();
        QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
        return theme;
    }
};

// QML sees the symbol table as the singleton `Symbols`.
struct SymbolsForeign {
    Q_GADGET
    QML_FOREIGN(mosk::Symbols)
    QML_NAMED_ELEMENT(Symbols)
    QML_SINGLETON

public:
    static Symbols* create(QQmlEngine*, QJSEngine*) {
        Symbols::ensureFont();
        Symbols* symbols = &Symbols::shared();
        QJSEngine::setObjectOwnership(symbols, QJSEngine::CppOwnership);
        return symbols;
    }
};

}  // namespace mosk
