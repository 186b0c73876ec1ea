/*
 * Ties a service table to a QML engine by hanging a small holder object on the engine, then finds
 * services by going from engine to holder to table. Lookups from an object first resolve the
 * engine that made it.
 */
#include "QmlServices.h"

#include <QQmlEngine>

namespace mosk {
namespace {

// The table an engine was given, as a child of the engine.
class EngineServices final : public QObject {
public:
    EngineServices(const QmlServices& services, QQmlEngine& engine) : QObject(&engine), table(&services) {}

    const QmlServices* table;
};

// Checks direct children and returns the first holder, so an engine must have no more than one.
EngineServices* servicesOf(const QQmlEngine& engine) {
    for (QObject* child : engine.children()) {
        if (auto* services = dynamic_cast<EngineServices*>(child)) {
            return services;
        }
    }
    return nullptr;
}

}  // namespace

void QmlServices::exposeTo(QQmlEngine& engine) const {
    if (EngineServices* given = servicesOf(engine)) {
        // Repointed in place; a second holder would be shadowed by the first.
        given->table = this;
        return;
    }
    // Not a leak: the engine is its parent and deletes it.
    new EngineServices(*this, engine);
}

QObject* QmlServices::find(QQmlEngine* engine, const QMetaObject& type) {
    const EngineServices* given = engine != nullptr ? servicesOf(*engine) : nullptr;
    if (given == nullptr) {
        qFatal("Quib: QML asked for %s on an engine that was given no application services "
               "(QmlServices::exposeTo)",
               type.className());
    }
    // The key is the meta-object's address, so a service is found under the exact type it was
    // added as, not under a base or derived class.
    QObject* service = given->table->m_services.value(&type);
    if (service == nullptr) {
        qFatal("Quib: QML asked for %s, which the application's services do not include (QmlServices::add)",
               type.className());
    }
    return service;
}

QObject* QmlServices::find(const QObject* object, const QMetaObject& type) {
    QQmlEngine* engine = qmlEngine(object);
    if (engine == nullptr) {
        qFatal("Quib: %s asked its QML engine for %s, but no QML engine made it", object->metaObject()->className(),
               type.className());
    }
    return find(engine, type);
}

}  // namespace mosk
