/*
 * Shows an OverlayPanel with a small QML scene and sends it synthetic keys and mouse events, then
 * reads the effects back from QML properties, signals and callbacks. The tests follow the panel's
 * choices about input: which key presses go on to the registered key equivalents, which presses
 * become a window move, and which ask for the keyboard. The later ones cover keys typed while a
 * view is still coming up, which the panel holds and later delivers in order. Each test gets a
 * fresh panel and scene from the fixture.
 */
#include "KeyEquivalents.h"
#include "OverlayPanel.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace mosk {
namespace {

// A panel hosting a view with a key handler for Ctrl+E, a button-like area, a text field and a
// page-like item that takes the keyboard on a press.
class OverlayPanelTest : public testing::Test {
protected:
    // Writes the scene, loads it and waits for the window, in that order, so that events sent by
    // the tests meet a loaded and exposed scene. A failed assertion here is fatal, and GoogleTest
    // then skips the test body.
    void SetUp() override {
        const QString path = folder.filePath(QStringLiteral("Root.qml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"(
import QtQuick
Item {
    width: 400; height: 300
    focus: true
    property int presses: 0
    Keys.onPressed: (event) => { if (event.key === Qt.Key_E) event.accepted = true }
    MouseArea { objectName: "button"; x: 0; y: 0; width: 200; height: 100; acceptedButtons: Qt.AllButtons; onPressed: parent.presses++ }
    TextInput { objectName: "field"; x: 0; y: 150; width: 200; height: 40; text: "note" }
    Item {
        objectName: "page"; x: 220; y: 150; width: 150; height: 100
        property bool takesKeyboardOnPress: true
        MouseArea { anchors.fill: parent }
    }
    // A view coming up (a web page still loading): what it is typed waits until it is ready.
    Item {
        objectName: "comingView"; x: 220; y: 0; width: 150; height: 100
        property bool readyForKeys: false
        property string seen: ""
        Keys.onPressed: (event) => { seen += "+" + event.text; event.accepted = true }
        Keys.onReleased: (event) => { seen += "-" + event.text; event.accepted = true }
    }
    // Drawn over everything, as the panel's border is; takes no presses.
    Rectangle { anchors.fill: parent; color: "transparent"; border.width: 1 }
}
)");
        // Closing flushes the buffered text to disk; a load before that could read an incomplete
        // scene.
        file.close();
        panel.setSource(QUrl::fromLocalFile(path));
        ASSERT_NE(panel.rootObject(), nullptr);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }

    // The counter is raised by the button area, which accepts all mouse buttons. A count of zero
    // therefore means that the press didn't get there, not that the button was of the wrong kind.
    int presses() const { return panel.rootObject()->property("presses").toInt(); }
    // Gives null when no item has this objectName. The tests use the result directly, so a name
    // passed here has to match one in the scene above.
    QQuickItem* item(const char* name) const {
        return panel.rootObject()->findChild<QQuickItem*>(QLatin1String(name));
    }

    QTemporaryDir folder;
    KeyEquivalents keyEquivalents;
    QQmlEngine engine;
    // Declared last, so it is destroyed first, while the engine, the key equivalents and the
    // folder it was built from still exist. Its size equals that of the scene, so the points used
    // in the tests can be read off the items' geometry.
    OverlayPanel panel{QRect(100, 100, 400, 300), keyEquivalents, engine};
};

TEST_F(OverlayPanelTest, KeyEquivalentsTheViewsLeaveGoToTheOnePlaceOfTheMenuActions) {
    int closed = 0;
    int handledByMenu = 0;
    keyEquivalents.add(QKeyCombination(Qt::ControlModifier, Qt::Key_W), [&] { ++closed; });
    keyEquivalents.add(QKeyCombination(Qt::ControlModifier, Qt::Key_E), [&] { ++handledByMenu; });
    // The scene leaves Ctrl+W unaccepted, so it goes on to the registered action. Ctrl+E is
    // accepted by the root item's key handler and stops there. The plain W that follows has no
    // modifier and must match nothing, which keeps the count at 1.
    QTest::keyClick(&panel, Qt::Key_W, Qt::ControlModifier);
    QTest::keyClick(&panel, Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(&panel, Qt::Key_W);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(handledByMenu, 0) << "the view handled it first";
}

struct PressCase {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButton button;
    bool reachesTheButton;
};
void PrintTo(const PressCase& c, std::ostream* out) { *out << c.name; }

// Uses WithParamInterface because the fixture already derives from testing::Test; TestWithParam
// would bring in that base a second time.
class CtrlAltPress : public OverlayPanelTest, public testing::WithParamInterface<PressCase> {};

TEST_P(CtrlAltPress, DragsThePanelInsteadOfPressingTheControlUnderThePointer) {
    QTest::mousePress(&panel, GetParam().button, GetParam().modifiers, QPoint(50, 50));
    QTest::mouseRelease(&panel, GetParam().button, GetParam().modifiers, QPoint(50, 50));
    EXPECT_EQ(presses() == 1, GetParam().reachesTheButton);
}

// Ctrl and Alt must both be held with the left button for the panel to take the press, and an
// extra Shift doesn't change that. Ctrl alone, or the right button, leaves the press to the
// control.
INSTANTIATE_TEST_SUITE_P(
    Cases, CtrlAltPress,
    testing::Values(PressCase{"plainPress", Qt::NoModifier, Qt::LeftButton, true},
                    PressCase{"ctrlAlt", Qt::ControlModifier | Qt::AltModifier, Qt::LeftButton, false},
                    PressCase{"ctrlAltShift", Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::LeftButton,
                              false},
                    PressCase{"ctrlOnly", Qt::ControlModifier, Qt::LeftButton, true},
                    PressCase{"ctrlAltRightButton", Qt::ControlModifier | Qt::AltModifier, Qt::RightButton, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The move goes to the window manager once the pointer moves, anchored at the press; a
// click without motion starts none (it would follow the pointer after the release).
TEST_F(OverlayPanelTest, ACtrlAltPressHandsOverItsMoveOnlyOnceThePointerMoves) {
    std::vector<QPoint> grabs;
    panel.setMover([&](QPoint grab) {
        grabs.push_back(grab);
        return true;
    });
    QSignalSpy started(&panel, &OverlayPanel::dragStarted);
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    QTest::mousePress(&panel, Qt::LeftButton, ctrlAlt, QPoint(50, 50));
    QTest::mouseRelease(&panel, Qt::LeftButton, ctrlAlt, QPoint(50, 50));
    EXPECT_TRUE(grabs.empty()) << "a click without motion started a move";

    // The second press repeats the first, but now the pointer moves. A step of 2 and 1 pixels is
    // still too short for a drag, while 40 and 30 pixels from the press is enough.
    QTest::mousePress(&panel, Qt::LeftButton, ctrlAlt, QPoint(50, 50));
    QTest::mouseMove(&panel, QPoint(52, 51));
    EXPECT_TRUE(grabs.empty()) << "started within the drag distance";
    QTest::mouseMove(&panel, QPoint(90, 80));
    ASSERT_EQ(grabs.size(), 1u);
    // The mover gets the point of the press in global coordinates, not the point where the drag
    // was recognised. Otherwise the panel would jump by the distance covered before that.
    EXPECT_EQ(grabs.front(), panel.mapToGlobal(QPoint(50, 50)));
    EXPECT_EQ(started.count(), 1);
    QTest::mouseRelease(&panel, Qt::LeftButton, ctrlAlt, QPoint(90, 80));
    EXPECT_EQ(presses(), 0);
}

TEST_F(OverlayPanelTest, APressOnATextInputAsksForTheKeyboardAndOthersDoNot) {
    QSignalSpy wanted(&panel, &OverlayPanel::keyboardWanted);
    // The three clicks land in turn on the button, on the text field (y from 150 to 190) and on
    // the page item, which has takesKeyboardOnPress set but is no text input.
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(wanted.count(), 0);
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 170));
    EXPECT_EQ(wanted.count(), 1);
    // A web page shows its fields in a process of its own: any press on it asks.
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    EXPECT_EQ(wanted.count(), 2);
}

TEST_F(OverlayPanelTest, KeysTypedWhileAViewComesUpWaitUntilItIsReady) {
    QQuickItem* field = item("field");
    QQuickItem* coming = item("comingView");
    field->forceActiveFocus();
    // The Return that opens the view, and keys typed on before the view has the keyboard.
    QTest::keyPress(&panel, Qt::Key_Return);
    // Called between the press and the release of Return, so that the release arrives while keys
    // are being held. Its press came before the hold, and the view must not see a release without
    // a press.
    panel.holdKeysForOpeningView();
    QTest::keyRelease(&panel, Qt::Key_Return);
    QTest::keyClick(&panel, Qt::Key_A);
    // The focus moves between the two letters. Both are still held, since the focused view reports
    // that it isn't ready.
    coming->forceActiveFocus();
    QTest::keyClick(&panel, Qt::Key_B);
    EXPECT_EQ(coming->property("seen").toString(), QString()) << "the view got keys before it was ready";
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("note"));

    // The held keys have to go out on the property change itself, because the next line checks
    // them without running the event loop.
    coming->setProperty("readyForKeys", true);
    EXPECT_EQ(coming->property("seen").toString(), QStringLiteral("+a-a+b-b"))
        << "the held keys came out of order, or with the release of the Return";
    QTest::keyClick(&panel, Qt::Key_C);
    EXPECT_EQ(coming->property("seen").toString(), QStringLiteral("+a-a+b-b+c-c"));
}

// A key equivalent switches to a view that takes the keyboard when it is made, whenever that
// is: the keys typed meanwhile wait for it, past any fixed wait and past other items taking
// the keyboard on the way, and then go to it in order.
TEST_F(OverlayPanelTest, KeysTypedWhileTheKeyboardIsHandedOverWaitForItHoweverLongItTakes) {
    QQuickItem* field = item("field");
    QQuickItem* coming = item("comingView");
    // The view is ready from the start, so readiness can't be what holds the keys back. Only the
    // awaited handover does.
    coming->setProperty("readyForKeys", true);
    field->forceActiveFocus();
    keyEquivalents.add(QKeyCombination(Qt::ControlModifier, Qt::Key_W), [&] { panel.awaitHandover(); });
    QTest::keyClick(&panel, Qt::Key_W, Qt::ControlModifier);
    QTest::keyClick(&panel, Qt::Key_A);
    coming->forceActiveFocus();
    QTest::keyClick(&panel, Qt::Key_B);
    // Waiting 300 ms past the usual hold time shows that an awaited handover isn't ended by that
    // timer.
    QTest::qWait(OverlayPanel::kKeyEquivalentHoldMs + 300);
    EXPECT_EQ(coming->property("seen").toString(), QString()) << "the keys went on before the handover";
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("note"));

    // Only marks the handover as done. The keys follow from the event loop, so the check right
    // after still sees none and the one after that has to wait for them.
    panel.handOverKeys();
    EXPECT_EQ(coming->property("seen").toString(), QString()) << "released from inside the handover";
    EXPECT_TRUE(QTest::qWaitFor([&] { return coming->property("seen").toString() == QStringLiteral("+a-a+b-b"); }))
        << coming->property("seen").toString().toStdString();
    QTest::keyClick(&panel, Qt::Key_C);
    EXPECT_EQ(coming->property("seen").toString(), QStringLiteral("+a-a+b-b+c-c"));
}

TEST_F(OverlayPanelTest, APressEndsTheWaitForAViewComingUp) {
    QQuickItem* field = item("field");
    field->forceActiveFocus();
    // Puts the cursor behind the four letters of "note", so the released key gives "notes". At
    // position 0 it would give "snote".
    field->setProperty("cursorPosition", 4);
    panel.holdKeysForOpeningView();
    QTest::keyClick(&panel, Qt::Key_S);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("note"));
    // The user clicks elsewhere instead of waiting: what was typed goes where the keyboard is.
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(presses(), 1);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("notes"));
}

}  // namespace
}  // namespace mosk
