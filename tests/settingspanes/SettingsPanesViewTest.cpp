/*
 * Loads the settings screens as real QML over the application's services on fakes and checks both
 * directions: service state shown in items, and item signals changing the services. A test creates
 * a page into m_root, finds items by name beneath it, and calls their signals or methods in place
 * of real mouse input. It then reads the service for the effect and the item for what the user
 * would see. State that must be there from the start, such as a taken shortcut, is set before the
 * page is made.
 */
#include "AppOnFakes.h"
#include "LoginItem.h"
#include "QmlHarness.h"
#include "QtPrinters.h"
#include "ShareSettings.h"
#include "ShortcutRecording.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <string>

namespace mosk {
namespace {

using test::findItem;

// A missing item gives a marker text instead of a crash, so a comparison with the expected text
// fails and shows why.
QVariant get(QObject* object, const char* property) {
    return object != nullptr ? object->property(property) : QVariant(QStringLiteral("<missing>"));
}

// A settings view on the composition root's services over the fakes, offscreen.
class SettingsPanes : public testing::Test, protected test::AppOnFakes {
protected:
    // The base class is built before the members, so the services exist by the time the harness
    // takes them.
    SettingsPanes() : harness(services.qml()) {}

    // Returns null after a QML error, which it reports without stopping the test, so callers
    // assert on the result before using it. The fixed size and the settling give the items a
    // layout before positions are read.
    QQuickItem* make(const QByteArray& body) {
        QString errors;
        QQuickItem* item = harness.create("import Mosk.SettingsPanes\n" + body, &errors);
        EXPECT_TRUE(item) << errors.toStdString();
        if (item != nullptr) {
            item->setSize(QSizeF(420, 1400));
            harness.settle(item, QSize(420, 1400));
        }
        return item;
    }
    QQuickItem* page(Navigator::SettingsPage which) {
        // The page goes into QML source text, so the enum is written as its number.
        return make(QByteArray("SettingsPageView { page: ") + QByteArray::number(int(which)) + " }");
    }
    // Searches below m_root, so a test has to assign that first.
    QQuickItem* item(const char* name) { return findItem(m_root, QString::fromLatin1(name)); }
    void settle() { harness.settle(m_root, QSize(420, 1400)); }
    // A click on a kit switch: it flips, then reports.
    static void click(QObject* button) {
        QMetaObject::invokeMethod(button, "toggle");
        QMetaObject::invokeMethod(button, "clicked");
    }

    test::QmlHarness harness;
    QQuickItem* m_root = nullptr;
};

TEST_F(SettingsPanes, ListShowsTheFourPagesThenAbout) {
    m_root = make("SettingsScreen {}");
    ASSERT_TRUE(m_root);
    QList<qreal> tops;
    for (const char* name : {"pageRow-general", "pageRow-sharing", "pageRow-shortcuts", "pageRow-protection"}) {
        QQuickItem* row = item(name);
        ASSERT_TRUE(row) << name;
        // Mapped to the root because y alone is relative to an item's own parent, and the rows
        // need not share one.
        tops << row->mapToItem(m_root, QPointF()).y();
    }
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end())) << "General, Sharing, Shortcuts, Protection";
    EXPECT_EQ(get(item("pageRow-shortcuts"), "title").toString(), QStringLiteral("Shortcuts"));
    const qreal version = item("versionRow")->mapToItem(m_root, QPointF()).y();
    const qreal updates = item("updatesRow")->mapToItem(m_root, QPointF()).y();
    const qreal quit = item("quitRow")->mapToItem(m_root, QPointF()).y();
    EXPECT_LT(tops.last(), version);
    EXPECT_LT(version, updates);
    EXPECT_LT(updates, quit);
    EXPECT_EQ(get(item("updatesRow"), "detail").toString(), QString()) << "no check was ever made";

    // Emits the row's signal directly; what is checked is that the navigator opens the page.
    QMetaObject::invokeMethod(item("pageRow-protection"), "clicked");
    EXPECT_EQ(navigator.topKind(), Navigator::Kind::Page);
    EXPECT_EQ(navigator.topSettingsPage(), Navigator::SettingsPage::Protection);
}

// `moved` is the raw position the slider reports, `stored` the opacity expected in the
// preferences, and `text` the label beside it.
struct OpacityCase {
    const char* name;
    double moved;
    double stored;
    QString text;
};

class OpacitySlider : public SettingsPanes, public testing::WithParamInterface<OpacityCase> {};

TEST_P(OpacitySlider, StoresWholeTwentiethsWithinRange) {
    m_root = page(Navigator::SettingsPage::General);
    ASSERT_TRUE(m_root);
    QMetaObject::invokeMethod(item("opacitySlider"), "moved", Q_ARG(qreal, GetParam().moved));
    // The stored value is the result of a division or a limit, so it is compared with a tolerance
    // for rounding.
    EXPECT_DOUBLE_EQ(preferences.opacity(), GetParam().stored);
    EXPECT_EQ(get(item("opacityText"), "text").toString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpacitySlider,
                         testing::Values(OpacityCase{"roundsUp", 0.33, 0.35, QStringLiteral("35%")},
                                         OpacityCase{"halfAwayFromZero", 0.875, 0.9, QStringLiteral("90%")},
                                         OpacityCase{"raisedToTheFloor", 0.1, 0.2, QStringLiteral("20%")},
                                         OpacityCase{"loweredToOpaque", 1.04, 1.0, QStringLiteral("100%")}),
                         [](const testing::TestParamInfo<OpacityCase>& info) { return std::string(info.param.name); });

struct StepperCase {
    const char* name;
    const char* row;
    double value;
    QString text;
};

class StepperTexts : public SettingsPanes, public testing::WithParamInterface<StepperCase> {};

TEST_P(StepperTexts, ShowTheWholePoints) {
    // Both sizes get the value, so the same body works whichever row the case names.
    preferences.setNotesFontSize(GetParam().value);
    preferences.setPresentFontSize(GetParam().value);
    m_root = page(Navigator::SettingsPage::General);
    ASSERT_TRUE(m_root);
    // The text item has the same name in each stepper row, so the search starts from the row and
    // not from the page.
    EXPECT_EQ(get(findItem(item(GetParam().row), QStringLiteral("stepperText")), "text").toString(), GetParam().text);
}

// 18.7 shows as 18 and not 19: the fraction is dropped, not rounded.
INSTANTIATE_TEST_SUITE_P(Cases, StepperTexts,
                         testing::Values(StepperCase{"notes", "notesSizeRow", 18, QStringLiteral("18 pt")},
                                         StepperCase{"notesTruncated", "notesSizeRow", 18.7, QStringLiteral("18 pt")},
                                         StepperCase{"teleprompter", "presentSizeRow", 30, QStringLiteral("30 pt")}),
                         [](const testing::TestParamInfo<StepperCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsPanes, CurtainFooterNamesTheShortcutOrSaysTheShortcut) {
    m_root = page(Navigator::SettingsPage::Sharing);
    ASSERT_TRUE(m_root);
    const QString keys = hotKeys.shortcutText(QStringLiteral("privacyCurtain"));
    // Without a shortcut the footer takes its other wording, so the first half of the test needs
    // one to be set by default.
    ASSERT_FALSE(keys.isEmpty());
    EXPECT_EQ(get(item("curtainGroup"), "footer").toString(),
              QStringLiteral("Covers every display, for you and everyone watching, until you press %1 again or click "
                             "Show Screen.")
                  .arg(keys));
    // Cleared while the page is open, so the footer has to follow the change without being loaded
    // again.
    hotKeys.setShortcut(std::nullopt, HotKeyAction::PrivacyCurtain);
    EXPECT_EQ(get(item("curtainGroup"), "footer").toString(),
              QStringLiteral("Covers every display, for you and everyone watching, until you press the shortcut again "
                             "or click Show Screen."));
}

TEST_F(SettingsPanes, SharingPaneWritesTheRunModeAndMessage) {
    m_root = page(Navigator::SettingsPage::Sharing);
    ASSERT_TRUE(m_root);
    // The picker's signal carries a QVariant, so the enum is wrapped as an int and the argument
    // type has to be named to match.
    QMetaObject::invokeMethod(item("runModePicker"), "activated",
                              Q_ARG(QVariant, QVariant(int(ShareSettings::QuibModeRun::Always))));
    EXPECT_EQ(services.shareSettings().runMode(), ShareSettings::QuibModeRun::Always);
    EXPECT_TRUE(get(item("runModeRow"), "detail").toString().startsWith(QStringLiteral("All the time.")));
    QMetaObject::invokeMethod(item("messageField"), "edited", Q_ARG(QString, QString()));
    EXPECT_EQ(services.shareSettings().curtainMessage(), QString());
}

TEST_F(SettingsPanes, TurningProtectionOffAsksFirstAndOnDoesNot) {
    m_root = page(Navigator::SettingsPage::Protection);
    ASSERT_TRUE(m_root);
    ASSERT_TRUE(protection.isEnabled());
    QQuickItem* sheet = item("showConfirmation");
    // The click flips the switch by itself, but the service has not changed yet. The switch must
    // go back to checked while the sheet is open, or it would show protection as off before the
    // user agreed.
    click(item("protectionSwitch"));
    EXPECT_TRUE(get(sheet, "opened").toBool());
    EXPECT_TRUE(protection.isEnabled()) << "protection stays on until confirmed";
    EXPECT_TRUE(get(item("protectionSwitch"), "checked").toBool());

    QMetaObject::invokeMethod(sheet, "cancel");
    EXPECT_TRUE(protection.isEnabled());
    EXPECT_EQ(get(item("stateTitle"), "text").toString(), QStringLiteral("Quib is hidden"));

    // Asked again after a cancel: the refusal is not remembered, and only accept() reaches the
    // service.
    click(item("protectionSwitch"));
    QMetaObject::invokeMethod(sheet, "accept");
    EXPECT_FALSE(protection.isEnabled());
    EXPECT_EQ(get(item("stateTitle"), "text").toString(), QStringLiteral("Quib is visible"));
    EXPECT_EQ(get(item("theirScreen"), "label").toString(), QStringLiteral("They see Quib too"));

    // Turning on needs no consent, so the sheet stays closed and the service changes at once.
    click(item("protectionSwitch"));
    EXPECT_FALSE(get(sheet, "opened").toBool());
    EXPECT_TRUE(protection.isEnabled());
    EXPECT_EQ(get(item("theirScreen"), "label").toString(), QStringLiteral("They see"));
}

TEST_F(SettingsPanes, ShortcutRowsShowTheirOwnNoteOverTheConflict) {
    const Shortcut taken = *hotKeys.shortcut(HotKeyAction::ToggleOverlay);
    // Must come before registerAll(), as it is the attempt to register that finds the combination
    // taken and records the conflict.
    hotKeyGrabber.setTaken(taken.keyCode, taken.modifierFlags);
    hotKeys.registerAll();
    m_root = page(Navigator::SettingsPage::Shortcuts);
    ASSERT_TRUE(m_root);
    QQuickItem* overlayRow = item("shortcutRow-toggleOverlay");
    QQuickItem* tabRow = item("shortcutRow-nextTab");
    ASSERT_TRUE(overlayRow && tabRow);
    EXPECT_TRUE(get(findItem(overlayRow, QStringLiteral("statusLine")), "visible").toBool());
    EXPECT_EQ(get(findItem(overlayRow, QStringLiteral("statusText")), "text").toString(),
              QStringLiteral("Another app is using this shortcut."));
    // The conflict belongs to one action, so another row must not show it.
    EXPECT_FALSE(get(findItem(tabRow, QStringLiteral("statusLine")), "visible").toBool());

    // A key without Ctrl or Super is refused with a warning note under the recorded row only.
    services.shortcutRecording().start(HotKeyAction::ToggleOverlay);
    QKeyEvent plainKey(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0, 0);
    // The refused key leaves the recording open, and its note takes the place of the conflict text
    // in the same line of the row.
    services.shortcutRecording().handle(plainKey);
    const QString note = services.shortcutRecording().noteText();
    ASSERT_FALSE(note.isEmpty());
    EXPECT_EQ(get(findItem(overlayRow, QStringLiteral("statusText")), "text").toString(), note);
    EXPECT_FALSE(get(findItem(tabRow, QStringLiteral("statusLine")), "visible").toBool());

    // Restore Defaults ends the recording first.
    QMetaObject::invokeMethod(item("restoreDefaultsButton"), "clicked");
    // Both are checked because a recording that ended only halfway could leave the hot keys paused
    // after the defaults are back.
    EXPECT_FALSE(services.shortcutRecording().action().has_value());
    EXPECT_FALSE(hotKeys.isPaused());
}

TEST_F(SettingsPanes, LoginSwitchShowsTheProblemAndWhatIsOnDisk) {
    const QString autostart = LoginItem::standardAutostartFile();
    const QString folder = QFileInfo(autostart).absolutePath();
    // Creates the folder above the autostart folder, not that folder itself, whose name is needed
    // for the file below.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    {
        // A plain file under the folder's name keeps the folder from being created, so turning the
        // login item on has to fail. The inner scope closes the file before the page is used.
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the autostart folder goes";
    }
    m_root = page(Navigator::SettingsPage::General);
    ASSERT_TRUE(m_root);
    QQuickItem* loginSwitch = findItem(item("loginRow"), QStringLiteral("toggleSwitch"));
    click(loginSwitch);
    EXPECT_TRUE(get(item("loginErrorRow"), "visible").toBool());
    // The switch shows what is on disk, not what was clicked: nothing was written, so it goes back
    // to off.
    EXPECT_FALSE(get(loginSwitch, "checked").toBool());

    // With the obstacle gone the same click succeeds, which must also clear the error row left by
    // the first attempt.
    QFile::remove(folder);
    click(loginSwitch);
    EXPECT_FALSE(get(item("loginErrorRow"), "visible").toBool());
    EXPECT_TRUE(get(loginSwitch, "checked").toBool());
    EXPECT_TRUE(QFileInfo::exists(autostart));
    // Off means the autostart file is removed, not kept with a disabled entry.
    click(loginSwitch);
    EXPECT_FALSE(QFileInfo::exists(autostart));
}

}  // namespace
}  // namespace mosk
