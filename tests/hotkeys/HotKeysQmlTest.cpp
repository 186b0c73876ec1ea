#include "QmlServices.h"
#include "fake/FakeDefaultsStore.h"
#include "fake/FakeHotKeyGrabber.h"
#include "fake/FakeKeyboardLayout.h"
#include "hotkeys/HotKeyCenter.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

namespace mosk {
namespace {

// Views reach the center their engine was given as the HotKeyCenter singleton of Mosk.HotKeys.
TEST(HotKeysQml, ViewsReadTheCenterOfTheirEngine) {
    FakeHotKeyGrabber grabber;
    FakeDefaultsStore defaults;
    FakeKeyboardLayout layout;
    HotKeyCenter center(grabber, defaults, &layout);
    QmlServices services;
    services.add(center);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    services.exposeTo(engine);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import Mosk.HotKeys
        QtObject {
            property string toggleText: HotKeyCenter.shortcutTexts["toggleOverlay"] ?? ""
            property var caps: HotKeyCenter.shortcutKeyCaps("quickNote")
            property int sections: HotKeyCenter.actionGroups().length
            property string firstRow: HotKeyCenter.actionGroups()[0].actions[0].title
            property int conflicts: HotKeyCenter.conflicts.length
        })",
                      QUrl(QStringLiteral("file:///HotKeysQmlTest.qml")));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_NE(object, nullptr) << component.status() << " " << component.errorString().toStdString();
    EXPECT_EQ(object->property("toggleText").toString(), "Ctrl+Alt+\\");
    EXPECT_EQ(object->property("caps").toStringList(), QStringList({"Ctrl", "Alt", "N"}));
    EXPECT_EQ(object->property("sections").toInt(), 6);
    EXPECT_EQ(object->property("firstRow").toString(), "Show or Hide Overlay");
    EXPECT_EQ(object->property("conflicts").toInt(), 0);

    center.clearShortcut(QStringLiteral("toggleOverlay"));
    EXPECT_EQ(object->property("toggleText").toString(), QString()) << "bindings follow the center";
    center.resetToDefaults();
    EXPECT_EQ(object->property("toggleText").toString(), "Ctrl+Alt+\\");
}

}  // namespace
}  // namespace mosk
