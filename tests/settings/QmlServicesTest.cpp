#include "Preferences.h"
#include "QmlServices.h"
#include "fake/FakeDefaultsStore.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

namespace mosk {
namespace {

constexpr const char* kReadsPreferences = R"(
    import QtQml
    import Mosk.Settings
    QtObject {
        property real size: Preferences.presentFontSize
    })";

std::unique_ptr<QObject> load(QQmlEngine& engine, QString* errors) {
    QQmlComponent component(&engine);
    component.setData(kReadsPreferences, QUrl(QStringLiteral("file:///QmlServicesTest.qml")));
    std::unique_ptr<QObject> object(component.create());
    if (object == nullptr) {
        *errors = component.errorString();
    }
    return object;
}

// Two sets of services in one process (two roots, as tests and the gallery make): each engine
// reads the instance of the services it was given, and its bindings follow that one only.
TEST(QmlServices, EachEngineReadsTheServicesItWasGiven) {
    FakeDefaultsStore firstDefaults;
    FakeDefaultsStore secondDefaults;
    Preferences first(firstDefaults);
    Preferences second(secondDefaults);
    first.setPresentFontSize(30);
    second.setPresentFontSize(40);
    QmlServices firstServices;
    firstServices.add(first);
    QmlServices secondServices;
    secondServices.add(second);

    QQmlEngine firstEngine;
    firstEngine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    firstServices.exposeTo(firstEngine);
    QQmlEngine secondEngine;
    secondEngine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    secondServices.exposeTo(secondEngine);

    QString errors;
    const auto onFirst = load(firstEngine, &errors);
    ASSERT_NE(onFirst, nullptr) << errors.toStdString();
    const auto onSecond = load(secondEngine, &errors);
    ASSERT_NE(onSecond, nullptr) << errors.toStdString();
    EXPECT_EQ(onFirst->property("size").toDouble(), 30);
    EXPECT_EQ(onSecond->property("size").toDouble(), 40);

    second.setPresentFontSize(44);
    EXPECT_EQ(onFirst->property("size").toDouble(), 30);
    EXPECT_EQ(onSecond->property("size").toDouble(), 44);
}

// A view loaded on an engine nobody gave the services to is a programming error that must not
// pass unnoticed as an undefined singleton: the program stops and names the service.
TEST(QmlServicesDeathTest, ASingletonReadOnAnEngineWithoutServicesStopsTheProgramNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            QQmlEngine engine;
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            QString errors;
            load(engine, &errors);
        },
        "mosk::Preferences on an engine that was given no application services");
    EXPECT_DEATH(
        {
            QmlServices services;
            QQmlEngine engine;
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            services.exposeTo(engine);
            QString errors;
            load(engine, &errors);
        },
        "mosk::Preferences, which the application's services do not include");
}

}  // namespace
}  // namespace mosk
