#pragma once

#include <QHash>
#include <QJSEngine>
#include <QMetaObject>
#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

namespace mosk {

// How QML reaches the application's services: the one place that says so.
//
// A composition root fills one QmlServices with the services views may read (`add`) and gives
// it to every QML engine it makes (`exposeTo`). Two roots, or two engines of one root, never
// mix their instances up: each engine reads the table it was given.
//
// QML sees a service as a singleton declared in the subsystem's registration header with one
// line, `MOSK_QML_SINGLETON(mosk::Type, QmlName)`, in a header listed in the subsystem's
// qt_add_qml_module SOURCES (so qmltyperegistrar, qmllint and the QML compiler see the type).
// Its create() returns the instance of the engine's table, with C++ ownership.
//
// A C++ type that QML makes (it has no constructor arguments) takes a service from the engine
// that made it, with `QmlServices::of<Type>(this)`, from classBegin() or componentComplete()
// on (the engine is not known in its constructor).
//
// Reading a service from an engine that was given no table, or a table without that service,
// is a programming error: it ends the program with a message that names the service.
//
// Main thread only. The services are not owned; the table must outlive the engines it was
// given to.
class QmlServices {
public:
    // `Service` is the type QML and `of` ask for: an interface (NoteAccess) is added as itself.
    template <typename Service>
    void add(Service& service) {
        m_services.insert(&Service::staticMetaObject, &service);
    }

    // From now on `engine`'s singletons and the objects it makes read their services here. An
    // engine takes one table; a second one replaces the first.
    void exposeTo(QQmlEngine& engine) const;

    // The instance `engine` was given; fatal when none.
    template <typename Service>
    static Service& of(QQmlEngine* engine) {
        return *static_cast<Service*>(find(engine, Service::staticMetaObject));
    }
    // The instance given to the engine that made `object` (see above); fatal when none.
    template <typename Service>
    static Service& of(const QObject* object) {
        return *static_cast<Service*>(find(object, Service::staticMetaObject));
    }

    // What a MOSK_QML_SINGLETON's create() returns.
    template <typename Service>
    static Service* singleton(QQmlEngine* engine) {
        Service& service = of<Service>(engine);
        QJSEngine::setObjectOwnership(&service, QJSEngine::CppOwnership);
        return &service;
    }

private:
    static QObject* find(QQmlEngine* engine, const QMetaObject& type);
    static QObject* find(const QObject* object, const QMetaObject& type);

    QHash<const QMetaObject*, QObject*> m_services;
};

}  // namespace mosk

// Declares the QML singleton `QmlName` of the enclosing header's module as the instance of
// `Type` in the engine's QmlServices. Use it inside a namespace, once per service.
#define MOSK_QML_SINGLETON(Type, QmlName)                                                                              \
    struct QmlName##Singleton {                                                                                        \
        Q_GADGET                                                                                                       \
        QML_FOREIGN(Type)                                                                                              \
        QML_NAMED_ELEMENT(QmlName)                                                                                     \
        QML_SINGLETON                                                                                                  \
    public:                                                                                                            \
        static Type* create(QQmlEngine* engine, QJSEngine*) { return ::mosk::QmlServices::singleton<Type>(engine); }   \
    };
