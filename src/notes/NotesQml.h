#pragma once

#include "NotesLibrary.h"
#include "TabStore.h"

#include <QJSEngine>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

// QML sees the notes library and the tab store as singletons of the same names (module
// Mosk.Notes); the instances stay owned by the composition root.
namespace mosk::qml {

struct NotesLibraryForeign {
    Q_GADGET
    QML_FOREIGN(mosk::NotesLibrary)
    QML_NAMED_ELEMENT(NotesLibrary)
    QML_SINGLETON

public:
    static mosk::NotesLibrary* create(QQmlEngine*, QJSEngine*) {
        mosk::NotesLibrary& library = mosk::NotesLibrary::shared();
        QJSEngine::setObjectOwnership(&library, QJSEngine::CppOwnership);
        return &library;
    }
};

struct TabStoreForeign {
    Q_GADGET
    QML_FOREIGN(mosk::TabStore)
    QML_NAMED_ELEMENT(TabStore)
    QML_SINGLETON

public:
    static mosk::TabStore* create(QQmlEngine*, QJSEngine*) {
        mosk::TabStore& store = mosk::TabStore::shared();
        QJSEngine::setObjectOwnership(&store, QJSEngine::CppOwnership);
        return &store;
    }
};

}  // namespace mosk::qml
