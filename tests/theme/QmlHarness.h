#pragma once

#include "QmlServices.h"
#include "Theme.h"
#include "fake/FakeApplicationEvents.h"

#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <memory>

namespace mosk::test {

// Builds QML snippets against the static Mosk.Theme module. `create` returns the root item,
// owned by the harness; errors are returned as text so the test can print them. The engine's
// services hold the harness's own theme (on fake application events); a test adds the other
// services its views read to services(), or gives the engine a composition root's.
class QmlHarness {
public:
    QmlHarness() {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_services.add(m_theme);
        m_services.exposeTo(m_engine);
    }
    // The engine reads `services` (not owned; they must outlive the harness).
    explicit QmlHarness(const QmlServices& services) : QmlHarness() { services.exposeTo(m_engine); }

    QQuickItem* create(const QByteArray& body, QString* errors = nullptr) {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Mosk.Theme\n" + body, QUrl(QStringLiteral("qrc:/test.qml")));
        QObject* object = component.create();
        if (!object) {
            if (errors)
                *errors = component.errorString();
            return nullptr;
        }
        m_roots.emplace_back(object);
        return qobject_cast<QQuickItem*>(object);
    }

    // Puts `item` into an offscreen window and renders one frame, so layouts and polish have run.
    QImage settle(QQuickItem* item, QSize size = QSize(400, 300)) {
        if (!m_window) {
            m_window = std::make_unique<QQuickWindow>();
            m_window->resize(size);
        }
        if (item->window() != m_window.get())
            item->setParentItem(m_window->contentItem());
        return m_window->grabWindow();
    }

    QQmlEngine& engine() { return m_engine; }
    QmlServices& services() { return m_services; }
    Theme& theme() { return m_theme; }
    FakeApplicationEvents& applicationEvents() { return m_applicationEvents; }

private:
    FakeApplicationEvents m_applicationEvents;
    Theme m_theme{m_applicationEvents};
    QmlServices m_services;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::vector<std::unique_ptr<QObject>> m_roots;
};

// Finds a descendant by objectName through both the object tree and the visual tree
// (items a Repeater creates are visual children only).
template <typename T = QQuickItem>
T* findItem(QObject* root, const QString& objectName) {
    if (!root)
        return nullptr;
    if (T* found = root->findChild<T*>(objectName))
        return found;
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == objectName)
                if (T* typed = qobject_cast<T*>(child))
                    return typed;
            if (T* found = findItem<T>(child, objectName))
                return found;
        }
    }
    return nullptr;
}

}  // namespace mosk::test
