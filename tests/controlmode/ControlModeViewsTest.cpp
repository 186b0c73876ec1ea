#include "../theme/QmlHarness.h"
#include "AppOnFakes.h"
#include "ControlMode.h"
#include "ShortcutRecording.h"

#include <QCoreApplication>
#include <QQmlProperty>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace mosk {
namespace {

using test::findItem;

// The guide and the recorder on the composition root's services over the platform fakes.
class ControlModeViews : public testing::Test {
protected:
    ControlModeViews() {
        app.screens.setScreens({{QStringLiteral("Display"), QRectF(0, 0, 1600, 1000), QRectF(0, 0, 1600, 1000)}});
        app.screens.setReduceMotion(true);
        app.hotKeys.start();
    }

    QQuickItem* load(const QByteArray& body) {
        QString errors;
        QQuickItem* scene = qml.create("import Mosk.Shell\nimport Mosk.ControlMode\n" + body, &errors);
        EXPECT_TRUE(scene) << errors.toStdString();
        if (scene) {
            settle(scene);
        }
        return scene;
    }
    void settle(QQuickItem* scene) {
        QCoreApplication::processEvents();
        qml.settle(scene, QSize(480, 400));
        QCoreApplication::processEvents();
    }
    void click(QQuickItem* item) {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(item->window(), Qt::LeftButton, {}, centre.toPoint());
        QCoreApplication::processEvents();
    }
    static QString text(QQuickItem* item) { return QQmlProperty::read(item, QStringLiteral("text")).toString(); }

    test::AppOnFakes app;
    test::QmlHarness qml{app.services.qml()};
};

TEST_F(ControlModeViews, TheGuideListsTheKeysWithTheVoiceRowOnlyWhereSpeechRuns) {
    for (const bool voice : {false, true}) {
        QQuickItem* scene =
            load(QByteArray("ControlModeGuide { width: 440; height: 520; controller: OverlayController; "
                            "showsVoiceRow: ") +
                 (voice ? "true" : "false") + " }");
        ASSERT_TRUE(scene);
        const QVariantList left = QQmlProperty::read(scene, QStringLiteral("leftRows")).toList();
        const QVariantList right = QQmlProperty::read(scene, QStringLiteral("rightRows")).toList();
        EXPECT_EQ(left.size(), 8);
        EXPECT_EQ(right.size(), voice ? 9 : 8);
        EXPECT_EQ(left[4].toMap()[QStringLiteral("keys")].toStringList(), QStringList({QStringLiteral("\u2212"), "="}));
        EXPECT_EQ(right.size() > 4 && voice, right[4].toMap()[QStringLiteral("label")].toString() == "Voice follow");
        QQuickItem* card = findItem(scene, QStringLiteral("guideCard"));
        ASSERT_TRUE(card);
        EXPECT_LE(card->height() + 16, scene->height()) << "the card does not fit the content area";
        EXPECT_EQ(text(findItem(scene, QStringLiteral("snapHint"))),
                  QStringLiteral("Press 1–9 to snap to that part of the screen. Drag anywhere to move."));
    }
}

TEST_F(ControlModeViews, TheRecorderRecordsClearsAndFollowsTheModels) {
    QQuickItem* scene = load(R"(
Column {
    ShortcutRecorder { objectName: "quickNote"; action: "quickNote"; title: "Quick Note" }
    ShortcutRecorder { objectName: "nextTab"; action: "nextTab"; title: "Next Tab" }
})");
    ASSERT_TRUE(scene);
    QQuickItem* quickNote = findItem(scene, QStringLiteral("quickNote"));
    QQuickItem* nextTab = findItem(scene, QStringLiteral("nextTab"));
    ASSERT_TRUE(quickNote && nextTab);
    const auto part = [](QQuickItem* recorder, const char* name) {
        return findItem(recorder, QString::fromLatin1(name));
    };

    // Set and empty.
    EXPECT_TRUE(part(quickNote, "recorderKeys")->isVisible());
    EXPECT_TRUE(part(quickNote, "clearButton")->isVisible());
    EXPECT_EQ(text(part(nextTab, "recorderText")), QStringLiteral("Record shortcut"));
    EXPECT_FALSE(part(nextTab, "clearButton")->isVisible());
    EXPECT_EQ(part(nextTab, "clearButton")->parentItem()->width(), 20) << "the empty clear area keeps its place";

    // Recording one, then the other.
    click(part(quickNote, "recorderButton"));
    EXPECT_EQ(app.services.shortcutRecording().actionName(), QStringLiteral("quickNote"));
    EXPECT_EQ(text(part(quickNote, "recorderText")), QStringLiteral("Type shortcut…"));
    EXPECT_FALSE(part(quickNote, "clearButton")->isVisible());
    click(part(nextTab, "recorderButton"));
    EXPECT_EQ(app.services.shortcutRecording().actionName(), QStringLiteral("nextTab"));
    EXPECT_TRUE(part(quickNote, "recorderKeys")->isVisible());

    // A press takes Quick Note's combination: its recorder falls empty by itself.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier, 57, 0, 0x4 | 0x8);
    app.services.shortcutRecording().handle(press);
    EXPECT_FALSE(app.services.shortcutRecording().action());
    EXPECT_EQ(text(part(quickNote, "recorderText")), QStringLiteral("Record shortcut"));
    EXPECT_EQ(QQmlProperty::read(part(nextTab, "recorderKeys"), QStringLiteral("keys")).toStringList(),
              QStringList({"Ctrl", "Alt", "N"}));

    // The second click on the recording button stops it; the clear button clears.
    click(part(nextTab, "recorderButton"));
    click(part(nextTab, "recorderButton"));
    EXPECT_FALSE(app.services.shortcutRecording().action());
    click(part(nextTab, "clearButton"));
    EXPECT_EQ(app.hotKeys.shortcut(HotKeyAction::NextTab), std::nullopt);
    EXPECT_EQ(text(part(nextTab, "recorderText")), QStringLiteral("Record shortcut"));
}

TEST_F(ControlModeViews, ARecorderLeavingTheScreenStopsItsRecording) {
    QQuickItem* scene = load(R"(
Loader {
    objectName: "loader"
    sourceComponent: ShortcutRecorder { action: "toggleOverlay"; title: "Show or Hide Overlay" }
})");
    ASSERT_TRUE(scene);
    app.services.shortcutRecording().start(HotKeyAction::ToggleOverlay);
    EXPECT_TRUE(app.hotKeys.isPaused());
    QQmlProperty::write(scene, QStringLiteral("active"), false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(app.services.shortcutRecording().action());
    EXPECT_FALSE(app.hotKeys.isPaused());
}

}  // namespace
}  // namespace mosk
