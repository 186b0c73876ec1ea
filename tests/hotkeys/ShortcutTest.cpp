#include "hotkeys/Shortcut.h"

#include "fake/FakeKeyboardLayout.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace mosk {
namespace {

constexpr quint32 kCtrlAlt = Shortcut::kControl | Shortcut::kAlt;

// ---- Stored form ----------------------------------------------------------------------

struct StorageCase {
    const char* name;
    const char* json;
    std::optional<Shortcut> expected;
};

void PrintTo(const StorageCase& c, std::ostream* out) { *out << c.name; }

class ShortcutStorage : public testing::TestWithParam<StorageCase> {};

TEST_P(ShortcutStorage, DecodesStoredJson) {
    const StorageCase& c = GetParam();
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(c.json));
    const QJsonValue value = document.isObject()  ? QJsonValue(document.object())
                             : document.isArray() ? QJsonValue(document.array())
                                                  : QJsonValue(QString::fromUtf8(c.json));
    EXPECT_EQ(Shortcut::fromJson(value), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutStorage,
    testing::Values(StorageCase{"valid", R"({"keyCode": 57, "modifierFlags": 12})", Shortcut(57, kCtrlAlt)},
                    StorageCase{"no_modifiers", R"({"keyCode": 67, "modifierFlags": 0})", Shortcut(67, 0)},
                    StorageCase{"extra_member_ignored", R"({"keyCode": 57, "modifierFlags": 12, "label": "x"})",
                                Shortcut(57, kCtrlAlt)},
                    // NumLock (Mod2 0x10) and CapsLock (0x2) bits would make equal combinations differ.
                    StorageCase{"lock_bits_dropped", R"({"keyCode": 57, "modifierFlags": 30})", Shortcut(57, kCtrlAlt)},
                    StorageCase{"high_bits_dropped", R"({"keyCode": 57, "modifierFlags": 4294967295})",
                                Shortcut(57, Shortcut::kModifierMask)},
                    StorageCase{"missing_flags", R"({"keyCode": 57})", std::nullopt},
                    StorageCase{"missing_key", R"({"modifierFlags": 12})", std::nullopt},
                    StorageCase{"negative_key", R"({"keyCode": -1, "modifierFlags": 12})", std::nullopt},
                    StorageCase{"key_beyond_32_bits", R"({"keyCode": 4294967296, "modifierFlags": 12})", std::nullopt},
                    StorageCase{"fractional_key", R"({"keyCode": 57.5, "modifierFlags": 12})", std::nullopt},
                    StorageCase{"text_key", R"({"keyCode": "57", "modifierFlags": 12})", std::nullopt},
                    StorageCase{"array", R"([57, 12])", std::nullopt}, StorageCase{"empty_text", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShortcutStorage, RoundTripsThroughJson) {
    for (const Shortcut& shortcut : {Shortcut(51, kCtrlAlt), Shortcut(9, 0), Shortcut(255, Shortcut::kModifierMask)}) {
        const QJsonObject json = shortcut.toJson();
        EXPECT_EQ(json.value("keyCode").toInteger(), shortcut.keyCode);
        EXPECT_EQ(json.value("modifierFlags").toInteger(), shortcut.modifierFlags);
        EXPECT_EQ(Shortcut::fromJson(json), shortcut);
    }
}

TEST(ShortcutValue, ConstructorDropsOtherModifierBits) {
    EXPECT_EQ(Shortcut(57, 0x10 | 0x2 | kCtrlAlt), Shortcut(57, kCtrlAlt));
    EXPECT_NE(Shortcut(57, kCtrlAlt), Shortcut(57, Shortcut::kControl | Shortcut::kShift));
}

// ---- Names on a keyboard layout -------------------------------------------------------

struct NameCase {
    const char* name;
    const char* layouts;
    Shortcut shortcut;
    const char* text;
    QStringList caps;
    const char* spoken;
    QKeySequence sequence;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class ShortcutNames : public testing::TestWithParam<NameCase> {};

TEST_P(ShortcutNames, NamesTheCombination) {
    const NameCase& c = GetParam();
    FakeKeyboardLayout layout(QString::fromLatin1(c.layouts));
    ASSERT_TRUE(layout.isValid()) << "xkbcommon could not compile " << c.layouts;
    EXPECT_EQ(c.shortcut.text(&layout), QString::fromUtf8(c.text));
    EXPECT_EQ(c.shortcut.keyCaps(&layout), c.caps);
    EXPECT_EQ(c.shortcut.accessibilityLabel(&layout), QString::fromUtf8(c.spoken));
    EXPECT_EQ(c.shortcut.keySequence(&layout), c.sequence);
}

const QKeySequence kNoSequence;

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutNames,
    testing::Values(NameCase{"letter_us",
                             "us",
                             Shortcut(57, kCtrlAlt),
                             "Ctrl+Alt+N",
                             {"Ctrl", "Alt", "N"},
                             "Control Alt N",
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N)},
                    NameCase{"all_modifiers",
                             "us",
                             Shortcut(28, Shortcut::kModifierMask),
                             "Ctrl+Alt+Shift+Super+T",
                             {"Ctrl", "Alt", "Shift", "Super", "T"},
                             "Control Alt Shift Super T",
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::META | Qt::Key_T)},
                    NameCase{"backslash_us",
                             "us",
                             Shortcut(51, kCtrlAlt),
                             "Ctrl+Alt+\\",
                             {"Ctrl", "Alt", "\\"},
                             "Control Alt Backslash",
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Backslash)},
                    NameCase{"space",
                             "us",
                             Shortcut(65, Shortcut::kSuper),
                             "Super+Space",
                             {"Super", "Space"},
                             "Super Space",
                             QKeySequence(Qt::META | Qt::Key_Space)},
                    NameCase{"return",
                             "us",
                             Shortcut(36, kCtrlAlt),
                             "Ctrl+Alt+\u21A9",
                             {"Ctrl", "Alt", "\u21A9"},
                             "Control Alt Return",
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return)},
                    NameCase{"keypad_enter",
                             "us",
                             Shortcut(104, kCtrlAlt),
                             "Ctrl+Alt+\u2324",
                             {"Ctrl", "Alt", "\u2324"},
                             "Control Alt \u2324",
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Enter)},
                    NameCase{"f5", "us", Shortcut(71, 0), "F5", {"F5"}, "F5", QKeySequence(Qt::Key_F5)},
                    NameCase{"f13", "us", Shortcut(191, 0), "F13", {"F13"}, "F13", QKeySequence(Qt::Key_F13)},
                    NameCase{"backspace",
                             "us",
                             Shortcut(22, Shortcut::kControl),
                             "Ctrl+\u232B",
                             {"Ctrl", "\u232B"},
                             "Control Backspace",
                             QKeySequence(Qt::CTRL | Qt::Key_Backspace)},
                    // The layout names what the fixed tables do not: Insert has a symbol but no text.
                    NameCase{"insert_by_symbol_name",
                             "us",
                             Shortcut(118, kCtrlAlt),
                             "Ctrl+Alt+Insert",
                             {"Ctrl", "Alt", "Insert"},
                             "Control Alt Insert",
                             kNoSequence},
                    NameCase{"unknown_key",
                             "us",
                             Shortcut(8, kCtrlAlt),
                             "Ctrl+Alt+#8",
                             {"Ctrl", "Alt", "#8"},
                             "Control Alt #8",
                             kNoSequence},
                    // German: the keys of Y and Z trade places, and the key right of 0 types ß.
                    NameCase{"z_key_de",
                             "de",
                             Shortcut(52, kCtrlAlt),
                             "Ctrl+Alt+Y",
                             {"Ctrl", "Alt", "Y"},
                             "Control Alt Y",
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y)},
                    NameCase{"y_key_de",
                             "de",
                             Shortcut(29, kCtrlAlt),
                             "Ctrl+Alt+Z",
                             {"Ctrl", "Alt", "Z"},
                             "Control Alt Z",
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z)},
                    NameCase{"z_key_us",
                             "us",
                             Shortcut(52, kCtrlAlt),
                             "Ctrl+Alt+Z",
                             {"Ctrl", "Alt", "Z"},
                             "Control Alt Z",
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z)},
                    NameCase{"umlaut_de",
                             "de",
                             Shortcut(47, kCtrlAlt),
                             "Ctrl+Alt+\u00D6",
                             {"Ctrl", "Alt", "\u00D6"},
                             "Control Alt \u00D6",
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Odiaeresis)},
                    // Dead keys are named by the accent they put down, as printed on the key cap.
                    NameCase{"dead_acute_de",
                             "de",
                             Shortcut(21, kCtrlAlt),
                             "Ctrl+Alt+\u00B4",
                             {"Ctrl", "Alt", "\u00B4"},
                             "Control Alt \u00B4",
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_acute)},
                    NameCase{"dead_circumflex_de",
                             "de",
                             Shortcut(49, kCtrlAlt),
                             "Ctrl+Alt+^",
                             {"Ctrl", "Alt", "^"},
                             "Control Alt ^",
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_AsciiCircum)},
                    // A non-Latin active layout names letters by the Latin layout next to it.
                    NameCase{"russian_after_us",
                             "ru,us",
                             Shortcut(57, kCtrlAlt),
                             "Ctrl+Alt+N",
                             {"Ctrl", "Alt", "N"},
                             "Control Alt N",
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShortcutNames, WithoutLayoutOnlyTheTablesName) {
    EXPECT_EQ(Shortcut(57, kCtrlAlt).text(nullptr), "Ctrl+Alt+#57");
    EXPECT_EQ(Shortcut(36, kCtrlAlt).text(nullptr), "Ctrl+Alt+\u21A9");
    EXPECT_TRUE(Shortcut(57, kCtrlAlt).keySequence(nullptr).isEmpty());
}

TEST(ShortcutNames, FollowALayoutChange) {
    FakeKeyboardLayout layout(QStringLiteral("us"));
    int changes = 0;
    QObject::connect(&layout, &KeyboardLayout::changed, [&] { ++changes; });
    const Shortcut zKey(52, kCtrlAlt);
    EXPECT_EQ(zKey.text(&layout), "Ctrl+Alt+Z");
    layout.setLayouts(QStringLiteral("de"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(zKey.text(&layout), "Ctrl+Alt+Y");
    layout.setLayouts(QStringLiteral("us,de"));
    layout.setActiveLayout(1);
    EXPECT_EQ(zKey.text(&layout), "Ctrl+Alt+Y");
    layout.setActiveLayout(0);
    EXPECT_EQ(zKey.text(&layout), "Ctrl+Alt+Z");
}

}  // namespace
}  // namespace mosk
