/*
 * Checks how preferences travel between typed properties and the JSON values of a defaults store.
 * Loading is forgiving: it limits numbers to their range and replaces unusable values by the
 * default, without touching what is stored. Setting is literal: the value is kept and written as
 * given, so an out-of-range size lasts until the next load. Each test builds its own store first
 * and then the preferences over it, since the stored values are read for a new instance.
 */
#include "Preferences.h"

#include "QtPrinters.h"
#include "fake/FakeDefaultsStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mosk {
namespace {

using Appearance = Preferences::OverlayAppearance;

TEST(Preferences, EmptyDefaultsGiveTheDefaultsAndAreLeftAsTheyWere) {
    FakeDefaultsStore defaults;
    Preferences preferences(defaults);
    EXPECT_EQ(preferences.opacity(), 0.9);
    EXPECT_EQ(preferences.appearance(), Appearance::System);
    EXPECT_EQ(preferences.notesFontSize(), 18);
    EXPECT_EQ(preferences.notesFont(), Preferences::NotesFont::System);
    EXPECT_TRUE(preferences.showOverlayAtLaunch());
    EXPECT_FALSE(preferences.hasSeenWelcome());
    EXPECT_FALSE(preferences.hasSeenSharingIndicatorNote());
    EXPECT_EQ(preferences.notesMode(), Preferences::NotesMode::Edit);
    EXPECT_EQ(preferences.presentFontSize(), 30);
    EXPECT_FALSE(preferences.voiceLocaleIdentifier().has_value());
    // Neither loading nor reading may write a default back, or a default changed later would never
    // reach people who had not chosen a value.
    EXPECT_TRUE(defaults.values().isEmpty());
}

// `key` is the name in the store and `property` the Qt property; they differ for the voice locale,
// which is stored as voiceLocale and read as voiceLocaleIdentifier.
struct LoadCase {
    const char* name;
    const char* key;
    QJsonValue stored;
    const char* property;
    QVariant expected;
};
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class Load : public testing::TestWithParam<LoadCase> {};

TEST_P(Load, ClampsAndFallsBackToTheDefault) {
    FakeDefaultsStore defaults;
    defaults.setValue(QString::fromLatin1(GetParam().key), GetParam().stored);
    Preferences preferences(defaults);
    // Read by name through the meta-object, so one test body serves numbers, enums, booleans and
    // text.
    const QVariant value = preferences.property(GetParam().property);
    EXPECT_EQ(value, GetParam().expected) << value.toString().toStdString();
    const QJsonValue after = defaults.value(QString::fromLatin1(GetParam().key));
    // NaN is not equal to itself, so an untouched NaN would fail the comparison below. A value
    // that is not a number becomes 0 here and is left to that comparison.
    const bool bothNaN = std::isnan(after.toDouble(0)) && std::isnan(GetParam().stored.toDouble(0));
    EXPECT_TRUE(bothNaN || after == GetParam().stored) << "the load wrote the key";
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// Finite numbers go to the nearest limit (4 gives 1.0, 0.05 gives 0.2), while NaN, the infinities,
// text and lists give the default 0.9. Enum names must match exactly, so "Dark" gives System. A
// number is accepted for a boolean, with 0 as false, but text is not: "no" leaves
// showOverlayAtLaunch true and "yes" leaves hasSeenWelcome false.
INSTANTIATE_TEST_SUITE_P(
    Cases, Load,
    testing::Values(
        LoadCase{"opacityBelow", "opacity", 0.05, "opacity", 0.2},
        LoadCase{"opacityAbove", "opacity", 4, "opacity", 1.0},
        LoadCase{"opacityAsText", "opacity", "0.5", "opacity", 0.9},
        LoadCase{"opacityNaN", "opacity", kNaN, "opacity", 0.9},
        LoadCase{"opacityInfinity", "opacity", kInfinity, "opacity", 0.9},
        LoadCase{"opacityList", "opacity", QJsonArray{0.5}, "opacity", 0.9},
        LoadCase{"notesFontSizeAbove", "notesFontSize", 100, "notesFontSize", 48.0},
        LoadCase{"notesFontSizeBelow", "notesFontSize", 8, "notesFontSize", 12.0},
        LoadCase{"notesFontSizeMinusInfinity", "notesFontSize", -kInfinity, "notesFontSize", 18.0},
        LoadCase{"presentFontSizeBelow", "presentFontSize", 10, "presentFontSize", 16.0},
        LoadCase{"presentFontSizeAbove", "presentFontSize", 90, "presentFontSize", 72.0},
        LoadCase{"appearanceDark", "appearance", "dark", "appearance", QVariant::fromValue(Appearance::Dark)},
        LoadCase{"appearanceLight", "appearance", "light", "appearance", QVariant::fromValue(Appearance::System)},
        LoadCase{"appearanceCapitalDark", "appearance", "Dark", "appearance", QVariant::fromValue(Appearance::System)},
        LoadCase{"appearanceEmpty", "appearance", "", "appearance", QVariant::fromValue(Appearance::System)},
        LoadCase{"notesFontMonospaced", "notesFont", "monospaced", "notesFont",
                 QVariant::fromValue(Preferences::NotesFont::Monospaced)},
        LoadCase{"notesModePresent", "notesMode", "present", "notesMode",
                 QVariant::fromValue(Preferences::NotesMode::Present)},
        LoadCase{"showAtLaunchFalse", "showOverlayAtLaunch", false, "showOverlayAtLaunch", false},
        LoadCase{"showAtLaunchZero", "showOverlayAtLaunch", 0, "showOverlayAtLaunch", false},
        LoadCase{"showAtLaunchText", "showOverlayAtLaunch", "no", "showOverlayAtLaunch", true},
        LoadCase{"welcomeSeen", "hasSeenWelcome", true, "hasSeenWelcome", true},
        LoadCase{"welcomeText", "hasSeenWelcome", "yes", "hasSeenWelcome", false},
        LoadCase{"voiceLocale", "voiceLocale", "en-US", "voiceLocaleIdentifier", QStringLiteral("en-US")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Preferences, AssigningAnUnchangedValueNotifiesNothingButStillWrites) {
    FakeDefaultsStore defaults;
    Preferences preferences(defaults);
    QSignalSpy changes(&preferences, &Preferences::opacityChanged);
    const int writes = defaults.writeCount();
    // 0.9 is already the value by default, yet the store does not hold it. Writing it anyway
    // records it as the user's choice.
    preferences.setOpacity(0.9);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(defaults.writeCount(), writes + 1);
    EXPECT_EQ(defaults.value("opacity"), QJsonValue(0.9));
}

TEST(Preferences, SettersStoreTypedValuesUnclamped) {
    FakeDefaultsStore defaults;
    Preferences preferences(defaults);
    // Above the upper limit of 48 on purpose: the running instance and the store both keep 200.
    preferences.setNotesFontSize(200);
    preferences.setShowOverlayAtLaunch(false);
    preferences.setAppearance(Appearance::Dark);
    preferences.setNotesMode(Preferences::NotesMode::Present);
    EXPECT_EQ(preferences.notesFontSize(), 200);
    EXPECT_EQ(defaults.value("notesFontSize"), QJsonValue(200));
    EXPECT_EQ(defaults.value("showOverlayAtLaunch"), QJsonValue(false));
    EXPECT_EQ(defaults.value("appearance"), QJsonValue("dark"));
    EXPECT_EQ(defaults.value("notesMode"), QJsonValue("present"));
    // A second instance over the same store stands for the next launch, where loading brings 200
    // down to 48.
    Preferences reloaded(defaults);
    EXPECT_EQ(reloaded.notesFontSize(), 48);
}

TEST(Preferences, AnAbsentVoiceLocaleRemovesTheKey) {
    FakeDefaultsStore defaults;
    Preferences preferences(defaults);
    preferences.setVoiceLocaleIdentifier(QStringLiteral("en-US"));
    EXPECT_EQ(defaults.value("voiceLocale"), QJsonValue("en-US"));
    // No value means no key, so the next load finds the locale absent and not an empty one.
    preferences.setVoiceLocaleIdentifier(std::nullopt);
    EXPECT_FALSE(defaults.contains("voiceLocale"));
}

TEST(Preferences, EveryAppearanceAssignmentAsksForItToBeApplied) {
    FakeDefaultsStore defaults;
    Preferences preferences(defaults);
    QSignalSpy applied(&preferences, &Preferences::appearanceAssigned);
    QSignalSpy changed(&preferences, &Preferences::appearanceChanged);
    // System is already the current appearance, so this call adds to `applied` but not to
    // `changed`. Code that applies the appearance has to listen to appearanceAssigned to hear of
    // repeated assignments.
    preferences.setAppearance(Appearance::System);
    preferences.setAppearance(Appearance::Dark);
    EXPECT_EQ(applied.count(), 2);
    EXPECT_EQ(changed.count(), 1);
}

}  // namespace
}  // namespace mosk
