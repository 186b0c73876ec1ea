// Where typed text lands after the keyboard moves between the program's views: real keys and
// clicks from xdotool on the private X server under openbox, into the overlay's real root
// view and the Quick Note panel's real view.
#include "X11TestEnvironment.h"

#include "AppOnX11.h"
#include "NotesLibrary.h"
#include "Preferences.h"
#include "QuickNote.h"
#include "TabStore.h"

#include "Teleprompter.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace mosk::test {
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

using test::OtherClientWindow;
using test::waitUntil;

// The composition root on X11 with the overlay's and the Quick Note panel's real views, while
// another program's window has the keyboard.
class NotesFocusX11 : public testing::Test, protected test::X11Platform {
protected:
    void SetUp() override {
        ASSERT_TRUE(isOnX11);
        ASSERT_TRUE(observer->isValid());
        activate(other.id());
    }

    static AppServices::Options options() {
        AppServices::Options chosen;
        chosen.rootView = AppServices::kRootView;
        chosen.quickNoteView = QuickNote::kView;
        return chosen;
    }

    xcb_window_t active() { return test::activeWindow(*observer); }

    // Asks the window manager to activate `window` until it reports it active (openbox drops
    // a request that arrives while it is still managing the window).
    void activate(xcb_window_t window) {
        bool isActive = false;
        for (int attempt = 0; attempt < 30 && !isActive; ++attempt) {
            test::g_session->run({"xdotool", "windowactivate", std::to_string(window)});
            isActive = waitUntil([&] { return active() == window; }, 500);
        }
        ASSERT_TRUE(isActive) << "the window manager never activated " << window;
    }

    void type(const std::string& keys) {
        ASSERT_EQ(test::g_session->run({"xdotool", "key", "--clearmodifiers", keys}).exitCode, 0) << keys;
    }

    // A real click at the centre of `item`, where it is on the screen now.
    void click(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        clickAt(item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    // The overlay on screen holding the keyboard.
    void focusOverlay() {
        overlay.focus(false);
        const auto panel = static_cast<xcb_window_t>(overlay.panel()->winId());
        ASSERT_TRUE(MOSK_WAIT_FOR(active() == panel));
        ASSERT_TRUE(MOSK_WAIT_FOR(QGuiApplication::focusWindow() == overlay.panel()));
    }

    // The digits typed into a note, in the order they stand.
    QString typedInto(const Uuid& note) const {
        QString digits;
        for (const QChar c : notes.text(note)) {
            if (c.isDigit()) {
                digits += c;
            }
        }
        return digits;
    }

    // The first item of that name in the overlay's scene (delegates included, which are only
    // in the item tree).
    QQuickItem* overlayItem(const char* objectName) const {
        const std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* item) -> QQuickItem* {
            if (item->objectName() == QLatin1String(objectName)) {
                return item;
            }
            for (QQuickItem* child : item->childItems()) {
                if (QQuickItem* found = find(child)) {
                    return found;
                }
            }
            return nullptr;
        };
        return find(overlay.panel()->contentItem());
    }

    // The first item of that name under `item`, delegates included.
    static QQuickItem* itemIn(QQuickItem* item, const QString& objectName) {
        if (item == nullptr || item->objectName() == objectName) {
            return item;
        }
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = itemIn(child, objectName)) {
                return found;
            }
        }
        return nullptr;
    }
    // The window of a kit menu, once it has opened.
    static QQuickWindow* menuWindow(QObject* menu) {
        return qobject_cast<QQuickWindow*>(menu->property("window").value<QObject*>());
    }

    // A real click of `button` at `point` (global pixels).
    void clickAt(QPoint point, int button = 1) {
        ASSERT_EQ(test::g_session->run({"xdotool", "mousemove", "--sync", std::to_string(point.x()),
                                        std::to_string(point.y()), "click", std::to_string(button)})
                      .exitCode,
                  0);
    }

    // The note editor's text view of the tab on screen (the one not on its way out).
    QQuickItem* shownEditorText() const {
        QQuickItem* root = overlay.panel()->rootObject();
        if (root == nullptr) {
            return nullptr;
        }
        for (QQuickItem* text : root->findChildren<QQuickItem*>(QStringLiteral("noteText"))) {
            if (text->isVisible() && text->hasActiveFocus()) {
                return text;
            }
        }
        return nullptr;
    }

    // A key press and release straight into `window`, handled before this returns, as on a
    // machine that delivers them before it gets to anything the key before them started.
    static void sendKey(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                        const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(window, &release);
    }
    static void sendDigits(QWindow* window, const QString& digits) {
        for (const QChar digit : digits) {
            sendKey(window, Qt::Key(Qt::Key_0 + digit.digitValue()), Qt::NoModifier, QString(digit));
        }
    }

    std::unique_ptr<XcbConnection> observer = XcbConnection::open(test::g_session->display().c_str());
    OtherClientWindow other{100, 100, 500, 400, "other"};
    AppServices services{platform(), options()};
    OverlayController& overlay = services.overlay();
    NotesLibrary& notes = services.notes();
    TabStore& tabs = services.tabs();
};

TEST_F(NotesFocusX11, AfterEveryTabSwitchTypingGoesIntoTheSelectedNote) {
    const Uuid alpha = notes.create(QStringLiteral("# Alpha\n"));
    const Uuid beta = notes.create(QStringLiteral("# Beta\n"));
    const Uuid gamma = notes.create(QStringLiteral("# Gamma\n"));
    for (const Uuid& id : {alpha, beta, gamma}) {
        tabs.openNote(id, true);
    }
    tabs.select(0);
    focusOverlay();
    type("1");
    ASSERT_TRUE(MOSK_WAIT_FOR(notes.text(alpha).contains(u'1'))) << "typing never reached the first note";

    // Each switch is followed at once by a key, as a user types on.
    type("ctrl+Tab");
    type("2");
    EXPECT_TRUE(MOSK_WAIT_FOR(notes.text(beta).contains(u'2'))) << "after Ctrl+Tab the key went nowhere";
    type("ctrl+shift+Tab");
    type("3");
    EXPECT_TRUE(MOSK_WAIT_FOR(notes.text(alpha).contains(u'3'))) << "after Ctrl+Shift+Tab the key went nowhere";
    type("ctrl+shift+Tab");
    type("4");
    EXPECT_TRUE(MOSK_WAIT_FOR(notes.text(gamma).contains(u'4'))) << "after wrapping around the key went nowhere";
    type("ctrl+2");
    type("5");
    EXPECT_TRUE(MOSK_WAIT_FOR(notes.text(beta).contains(u'5'))) << "after Ctrl+2 the key went nowhere";

    // Nothing landed anywhere else.
    EXPECT_EQ(typedInto(alpha), QStringLiteral("13"));
    EXPECT_EQ(typedInto(beta), QStringLiteral("25"));
    EXPECT_EQ(typedInto(gamma), QStringLiteral("4"));
    EXPECT_EQ(active(), static_cast<xcb_window_t>(overlay.panel()->winId()));
}

// The keys typed right after a switch to a note reach the view before it is made, and the
// machine is then slower to make it than any fixed wait: they still go into the note switched
// to, in order, and nowhere else.
TEST_F(NotesFocusX11, KeysTypedBeforeTheNoteSwitchedToHasItsEditorGoIntoItInOrder) {
    const Uuid alpha = notes.create(QStringLiteral("# Alpha\n"));
    const Uuid beta = notes.create(QStringLiteral("# Beta\n"));
    tabs.openNote(alpha, true);
    tabs.openNote(beta, true);
    tabs.select(0);
    focusOverlay();
    ASSERT_TRUE(MOSK_WAIT_FOR(shownEditorText() != nullptr)) << "the first note's editor never had the keyboard";
    QWindow* panel = overlay.panel();

    // The notes list, with its New Note button and its rows; the row of `note`, if given.
    const auto showList = [&](std::optional<Uuid> note) {
        services.navigator().pushScreen(Navigator::Kind::Notes);
        QQuickItem* row = nullptr;
        const std::function<QQuickItem*(QQuickItem*)> findRow = [&](QQuickItem* item) -> QQuickItem* {
            if (item->objectName() == QLatin1String("noteRow") && item->isVisible() &&
                (!note || item->property("noteID").toString().compare(NotesLibrary::idText(*note),
                                                                      Qt::CaseInsensitive) == 0)) {
                return item;
            }
            for (QQuickItem* child : item->childItems()) {
                if (QQuickItem* found = findRow(child)) {
                    return found;
                }
            }
            return nullptr;
        };
        EXPECT_TRUE(MOSK_WAIT_FOR((row = findRow(overlay.panel()->contentItem())) != nullptr));
        return row;
    };
    struct Case {
        const char* name;
        std::function<void()> switchView;
        const char* digits;
    };
    const Case cases[] = {
        {"ctrlTab", [&] { sendKey(panel, Qt::Key_Tab, Qt::ControlModifier); }, "12"},
        {"ctrl1", [&] { sendKey(panel, Qt::Key_1, Qt::ControlModifier, QStringLiteral("1")); }, "34"},
        {"newNoteButton",
         [&] {
             QQuickItem* button = nullptr;
             showList(std::nullopt);
             ASSERT_TRUE(MOSK_WAIT_FOR((button = overlayItem("newNoteButton")) != nullptr && button->isVisible()));
             ASSERT_TRUE(QMetaObject::invokeMethod(button, "clicked"));
         },
         "56"},
        {"noteFromTheList",
         [&] {
             QQuickItem* row = showList(beta);
             ASSERT_NE(row, nullptr);
             ASSERT_TRUE(QMetaObject::invokeMethod(row, "clicked"));
         },
         "78"},
    };
    for (const Case& c : cases) {
        const std::optional<Uuid> before = tabs.selectedTab() ? tabs.selectedTab()->noteID() : std::nullopt;
        c.switchView();
        sendDigits(panel, QString::fromLatin1(c.digits));
        // A loaded machine: well over any fixed wait passes before the new view is made.
        QThread::msleep(1500);
        ASSERT_TRUE(MOSK_WAIT_FOR(tabs.selectedTab() && tabs.selectedTab()->noteID() != before)) << c.name;
        const Uuid target = *tabs.selectedTab()->noteID();
        EXPECT_TRUE(MOSK_WAIT_FOR(typedInto(target).endsWith(QString::fromLatin1(c.digits))))
            << c.name << ": the switched-to note has \"" << typedInto(target).toStdString() << "\"";
        ASSERT_TRUE(MOSK_WAIT_FOR(shownEditorText() != nullptr)) << c.name;
        // Nothing went into the note switched from.
        if (before) {
            EXPECT_FALSE(typedInto(*before).contains(QString::fromLatin1(c.digits).left(1))) << c.name;
        }
    }
    EXPECT_EQ(typedInto(alpha), QStringLiteral("34"));
    EXPECT_EQ(typedInto(beta), QStringLiteral("1278"));
}

// Quick Note's field has the keyboard from the moment the panel is shown: keys that reach the
// panel before anything else ran go into it, the first showing (which makes the panel) and later.
TEST_F(NotesFocusX11, KeysTypedAsQuickNoteOpensGoIntoItsField) {
    QuickNote& quickNote = services.quickNote();
    for (const QString& digits : {QStringLiteral("12"), QStringLiteral("34")}) {
        quickNote.show();
        sendDigits(quickNote.panel(), digits);
        QThread::msleep(500);
        EXPECT_TRUE(MOSK_WAIT_FOR(quickNote.text() == digits)) << quickNote.text().toStdString();
        quickNote.cancel();
        ASSERT_TRUE(MOSK_WAIT_FOR(!quickNote.isPanelVisible()));
    }
}

// Presenting starts with the prompter's keys working, without a click into the text, and back
// in Edit the editor has the keyboard again.
TEST_F(NotesFocusX11, ThePrompterHasTheKeysWhenPresentingStartsAndTheEditorWhenItEnds) {
    QString text = QStringLiteral("# Talk\n");
    for (int line = 0; line < 80; ++line) {
        text += QStringLiteral("Line %1 of the talk, long enough to wrap in the panel.\n").arg(line);
    }
    const Uuid talk = notes.create(text);
    tabs.openNote(talk, true);
    focusOverlay();
    ASSERT_TRUE(MOSK_WAIT_FOR(shownEditorText() != nullptr));
    QQuickItem* modeBar = overlayItem("notesModeBar");
    ASSERT_NE(modeBar, nullptr);
    click(itemIn(modeBar, QStringLiteral("segment1")));
    QQuickItem* flickable = nullptr;
    ASSERT_TRUE(MOSK_WAIT_FOR((flickable = overlayItem("prompterFlickable")) != nullptr && flickable->isVisible()));
    ASSERT_TRUE(MOSK_WAIT_FOR(!services.teleprompter().isPreparing()));

    type("Next");
    EXPECT_TRUE(MOSK_WAIT_FOR(flickable->property("contentY").toDouble() > 0)) << "Page Down did not scroll";
    type("space");
    EXPECT_TRUE(MOSK_WAIT_FOR(services.teleprompter().isPlaying())) << "Space did not play";
    type("space");
    EXPECT_TRUE(MOSK_WAIT_FOR(!services.teleprompter().isPlaying())) << "Space did not pause";

    modeBar = overlayItem("notesModeBar");
    ASSERT_NE(modeBar, nullptr);
    click(itemIn(modeBar, QStringLiteral("segment0")));
    ASSERT_TRUE(MOSK_WAIT_FOR(shownEditorText() != nullptr)) << "back in Edit the editor has no keyboard";
    type("x");
    EXPECT_TRUE(MOSK_WAIT_FOR(notes.text(talk).contains(u'x')));
}

// The Edit/Present tooltip near the panel's left edge (a note with nothing to present leaves
// room under the segments) lies whole inside the panel or wholly outside it, never across its
// edge.
TEST_F(NotesFocusX11, TheModeBarsTooltipLiesWholeInsideThePanelOrOutsideIt) {
    const Uuid blank = notes.create(QString());
    tabs.openNote(blank, true);
    services.preferences().setNotesMode(Preferences::NotesMode::Present);
    overlay.show();
    ASSERT_TRUE(MOSK_WAIT_FOR(overlay.panel()->isExposed()));
    QQuickItem* segment = nullptr;
    ASSERT_TRUE(MOSK_WAIT_FOR((segment = itemIn(overlayItem("notesModeBar"), QStringLiteral("segment1"))) != nullptr &&
                              segment->isVisible() && segment->width() > 0));
    QQuickItem* nothing = overlayItem("nothingToPresent");
    ASSERT_TRUE(MOSK_WAIT_FOR(nothing != nullptr && nothing->isVisible()));
    // The screen's entrance over, so that the segment is where it stays.
    ASSERT_TRUE(MOSK_WAIT_FOR(overlayItem("notesView")->mapToScene(QPointF()).x() < 20));
    const QPoint centre = segment->mapToGlobal(QPointF(segment->width() / 2, segment->height() / 2)).toPoint();
    ASSERT_EQ(test::g_session->run({"xdotool", "mousemove", std::to_string(centre.x()), std::to_string(centre.y())})
                  .exitCode,
              0);
    QWindow* tip = nullptr;
    ASSERT_TRUE(MOSK_WAIT_FOR([&] {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible() && window->title().startsWith(QStringLiteral("Edit your notes"))) {
                tip = window;
            }
        }
        return tip != nullptr;
    }())) << "the tooltip never opened";
    const QRect panel = overlay.panel()->frame();
    const QRect frame = tip->geometry();
    EXPECT_TRUE(!frame.intersects(panel) || panel.contains(frame))
        << "tooltip " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
        << " across the edge of the panel at " << panel.x() << "," << panel.y() << " " << panel.width() << "x"
        << panel.height();
}

TEST_F(NotesFocusX11, ANoteOpenedFromTheNotesListTakesTheKeyboard) {
    const Uuid alpha = notes.create(QStringLiteral("# Alpha\n"));
    services.navigator().pushScreen(Navigator::Kind::Notes);
    // The overlay on screen while another program has the keyboard, as most of the time.
    overlay.show();
    ASSERT_TRUE(MOSK_WAIT_FOR(overlay.panel()->isExposed()));
    QQuickItem* row = nullptr;
    ASSERT_TRUE(MOSK_WAIT_FOR((row = overlayItem("noteRow")) != nullptr && row->isVisible() && row->width() > 0));
    // Let the screen's entrance settle, so that the click lands on the row.
    ASSERT_TRUE(MOSK_WAIT_FOR(row->mapToScene(QPointF()).x() < 20));
    click(row);
    ASSERT_TRUE(MOSK_WAIT_FOR(tabs.selectedTab() && tabs.selectedTab()->noteID() == alpha));
    EXPECT_TRUE(MOSK_WAIT_FOR(active() == static_cast<xcb_window_t>(overlay.panel()->winId())));
    // The editor is made after the click (longer on a busy machine): keys typed before it has
    // the keyboard would go to the list.
    ASSERT_TRUE(MOSK_WAIT_FOR(shownEditorText() != nullptr)) << "the opened note's editor has no keyboard";
    type("x");
    EXPECT_TRUE(MOSK_WAIT_FOR(notes.text(alpha).contains(u'x'))) << "the typing did not reach the note";
}

TEST_F(NotesFocusX11, AfterPickingAQuickNoteTargetTypingGoesOnInTheField) {
    const Uuid alpha = notes.create(QStringLiteral("# Alpha\nsome text\n"));
    QuickNote& quickNote = services.quickNote();
    quickNote.show();
    auto* panel = qobject_cast<QQuickWindow*>(quickNote.panel());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(MOSK_WAIT_FOR(active() == static_cast<xcb_window_t>(panel->winId())));
    type("a");
    ASSERT_TRUE(MOSK_WAIT_FOR(quickNote.text() == QStringLiteral("a")));

    QObject* menu = panel->contentItem()->findChild<QObject*>(QStringLiteral("targetMenu"));
    ASSERT_NE(menu, nullptr);
    // The window manager may still be placing the panel: click until the menu opens.
    bool opened = false;
    for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
        click(panel->contentItem()->findChild<QQuickItem*>(QStringLiteral("targetMenuButton")));
        opened = waitUntil([&] { return menu->property("opened").toBool(); }, 1000);
    }
    QQuickItem* button = panel->contentItem()->findChild<QQuickItem*>(QStringLiteral("targetMenuButton"));
    ASSERT_TRUE(opened) << "the target menu never opened; button at "
                        << button->mapToGlobal(QPointF()).x() << "," << button->mapToGlobal(QPointF()).y()
                        << " panel " << panel->x() << "," << panel->y() << " frame "
                        << test::rootPosition(*observer, static_cast<xcb_window_t>(panel->winId())).x() << ","
                        << test::rootPosition(*observer, static_cast<xcb_window_t>(panel->winId())).y()
                        << " visible " << panel->isVisible() << " active " << active() << " panel id "
                        << panel->winId();
    QQuickWindow* window = menuWindow(menu);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(MOSK_WAIT_FOR(window->isExposed()));
    // Every target shows, the panel being much lower than the menu.
    EXPECT_EQ(window->height(), 2 * 24 + 10);
    click(itemIn(window->contentItem(), QStringLiteral("menuEntry1")));
    ASSERT_TRUE(MOSK_WAIT_FOR(quickNote.targetNoteID() == alpha));
    ASSERT_TRUE(MOSK_WAIT_FOR(!menu->property("opened").toBool()));
    EXPECT_TRUE(panel->isVisible()) << "the menu took the keyboard from the panel, which hid";
    type("b");
    EXPECT_TRUE(MOSK_WAIT_FOR(quickNote.text() == QStringLiteral("ab"))) << quickNote.text().toStdString();
}

// A kit menu holds the pointer and the keyboard while it is open, as X11 menus do: the keys
// typed go to the menu and not to the program that has the keyboard; a click into that
// program closes the menu, and the keyboard is that program's again.
TEST_F(NotesFocusX11, AClickIntoAnotherProgramClosesARowsMenuAndLeavesItTheKeyboard) {
    notes.create(QStringLiteral("# Alpha\n"));
    services.navigator().pushScreen(Navigator::Kind::Notes);
    overlay.show();
    ASSERT_TRUE(MOSK_WAIT_FOR(overlay.panel()->isExposed()));
    QQuickItem* row = nullptr;
    ASSERT_TRUE(MOSK_WAIT_FOR((row = overlayItem("noteRow")) != nullptr && row->isVisible() && row->width() > 0));
    ASSERT_TRUE(MOSK_WAIT_FOR(row->mapToScene(QPointF()).x() < 20));
    QQuickItem* menu = overlayItem("noteRowMenu");
    ASSERT_NE(menu, nullptr);
    clickAt(row->mapToGlobal(QPointF(row->width() / 2, row->height() / 2)).toPoint(), 3);
    ASSERT_TRUE(MOSK_WAIT_FOR(menu->property("opened").toBool()));
    QQuickWindow* window = menuWindow(menu);
    ASSERT_TRUE(MOSK_WAIT_FOR(window->isExposed()));
    const int keysBefore = other.keyPresses();
    // The keys are the menu's: Down highlights its first item.
    type("Down");
    EXPECT_TRUE(MOSK_WAIT_FOR(menu->property("currentIndex").toInt() == 0));
    EXPECT_EQ(other.keyPresses(), keysBefore);

    clickAt(QPoint(150, 450));
    EXPECT_TRUE(MOSK_WAIT_FOR(!menu->property("opened").toBool())) << "the menu stayed open";
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(active(), other.id());
    type("x");
    EXPECT_TRUE(MOSK_WAIT_FOR(other.keyPresses() > keysBefore)) << "the keyboard did not go back";
    EXPECT_FALSE(tabs.selectedTab().has_value()) << "the click chose an item of the menu";
}

}  // namespace
}  // namespace mosk
