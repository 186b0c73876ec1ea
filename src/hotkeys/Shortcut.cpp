/*
 * Turns a stored key combination into its JSON form, its display text, its spoken label and a Qt
 * key sequence. Three fixed tables, keyed by X11 keycode, are consulted before the keyboard
 * layout, so keys such as Return or F5 keep their names on every layout and without one. Keys
 * outside the tables go through translate(), which asks the layout what the key types; name() adds
 * further fallbacks so that a key always has something to show. The tables are built on first use
 * and not changed afterwards, and the conversions leave the Shortcut untouched.
 */
#include "Shortcut.h"

#include "api/KeyboardLayout.h"

#include "MoskCore/ShortcutRules.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace mosk {

namespace {

// X11 keycodes of the keys named below (evdev code + 8, the same on every PC keyboard); the
// ones the recording rules name come from them.
using ShortcutRules::kBackSpace;
using ShortcutRules::kDelete;
using ShortcutRules::kDown;
using ShortcutRules::kEscape;
using ShortcutRules::kLeft;
using ShortcutRules::kRight;
using ShortcutRules::kSpace;
using ShortcutRules::kTab;
using ShortcutRules::kUp;
constexpr quint32 kReturn = 36;
constexpr quint32 kHome = 110;
constexpr quint32 kEnd = 115;
constexpr quint32 kPageUp = 112;
constexpr quint32 kPageDown = 117;
constexpr quint32 kKeypadEnter = 104;
// Order matters: a key's position gives its F number, both here and in menuKeys(). The keycodes
// are not contiguous: 76 is F10, 95 and 96 are F11 and F12, and 191 to 198 are F13 to F20.
constexpr quint32 kFunctionKeys[] = {67, 68, 69,  70,  71,  72,  73,  74,  75,  76,
                                     95, 96, 191, 192, 193, 194, 195, 196, 197, 198};

const QHash<quint32, QString>& displayNames() {
    static const QHash<quint32, QString> table = [] {
        QHash<quint32, QString> names{
            {kReturn, QStringLiteral("\u21A9")},      {kTab, QStringLiteral("\u21E5")},
            {kSpace, QStringLiteral("Space")},        {kBackSpace, QStringLiteral("\u232B")},
            {kEscape, QStringLiteral("\u238B")},      {kDelete, QStringLiteral("\u2326")},
            {kLeft, QStringLiteral("\u2190")},        {kRight, QStringLiteral("\u2192")},
            {kUp, QStringLiteral("\u2191")},          {kDown, QStringLiteral("\u2193")},
            {kHome, QStringLiteral("\u2196")},        {kEnd, QStringLiteral("\u2198")},
            {kPageUp, QStringLiteral("\u21DE")},      {kPageDown, QStringLiteral("\u21DF")},
            {kKeypadEnter, QStringLiteral("\u2324")},
        };
        int number = 1;
        for (quint32 keyCode : kFunctionKeys) {
            names.insert(keyCode, QStringLiteral("F%1").arg(number++));
        }
        return names;
    }();
    return table;
}

// A null `typed` marks a key whose spoken name holds on every layout, so accessibilityLabel()
// skips the layout check for it.
struct SpokenName {
    QString words;
    QChar typed;  // what the key types on a US layout; null for keys that type nothing
};

// Punctuation keys are named by what they type on a US layout; on a layout where the key
// types something else (ö on a German keyboard) the name would be wrong, so the display
// name is spoken instead.
const QHash<quint32, SpokenName>& spokenNames() {
    // Keys missing here, such as Home or the function keys, are spoken by their display name. The
    // bare numbers are X11 keycodes, like the named constants.
    static const QHash<quint32, SpokenName> table{
        {kReturn, {QStringLiteral("Return"), {}}},
        {kTab, {QStringLiteral("Tab"), {}}},
        {kSpace, {QStringLiteral("Space"), {}}},
        {kBackSpace, {QStringLiteral("Backspace"), {}}},
        {kEscape, {QStringLiteral("Escape"), {}}},
        {kDelete, {QStringLiteral("Delete"), {}}},
        {kLeft, {QStringLiteral("Left Arrow"), {}}},
        {kRight, {QStringLiteral("Right Arrow"), {}}},
        {kUp, {QStringLiteral("Up Arrow"), {}}},
        {kDown, {QStringLiteral("Down Arrow"), {}}},
        {48, {QStringLiteral("Quote"), QLatin1Char('\'')}},
        {21, {QStringLiteral("Equals"), QLatin1Char('=')}},
        {20, {QStringLiteral("Minus"), QLatin1Char('-')}},
        {61, {QStringLiteral("Slash"), QLatin1Char('/')}},
        {60, {QStringLiteral("Period"), QLatin1Char('.')}},
        {59, {QStringLiteral("Comma"), QLatin1Char(',')}},
        {47, {QStringLiteral("Semicolon"), QLatin1Char(';')}},
        {34, {QStringLiteral("Left Bracket"), QLatin1Char('[')}},
        {35, {QStringLiteral("Right Bracket"), QLatin1Char(']')}},
        {49, {QStringLiteral("Grave Accent"), QLatin1Char('`')}},
        {51, {QStringLiteral("Backslash"), QLatin1Char('\\')}},
    };
    return table;
}

const QHash<quint32, Qt::Key>& menuKeys() {
    static const QHash<quint32, Qt::Key> table = [] {
        QHash<quint32, Qt::Key> keys{
            {kReturn, Qt::Key_Return},
            {kTab, Qt::Key_Tab},
            {kSpace, Qt::Key_Space},
            {kBackSpace, Qt::Key_Backspace},
            {kEscape, Qt::Key_Escape},
            {kUp, Qt::Key_Up},
            {kDown, Qt::Key_Down},
            {kLeft, Qt::Key_Left},
            {kRight, Qt::Key_Right},
            {kDelete, Qt::Key_Delete},
            {kHome, Qt::Key_Home},
            {kEnd, Qt::Key_End},
            {kPageUp, Qt::Key_PageUp},
            {kPageDown, Qt::Key_PageDown},
            // Qt names the keypad's Enter apart from Return, unlike the layout's text.
            {kKeypadEnter, Qt::Key_Enter},
        };
        int index = 0;
        for (quint32 keyCode : kFunctionKeys) {
            // Qt numbers its function keys consecutively, so the offset from Key_F1 is enough:
            // keycode 191 stands at index 12 and becomes Key_F13.
            keys.insert(keyCode, Qt::Key(Qt::Key_F1 + index++));
        }
        return keys;
    }();
    return table;
}

// Reads a JSON number as a quint32, or gives none for a missing member, a string, a negative
// number, a fraction such as 1.5, or anything above 4294967295.
std::optional<quint32> wholeNumber(const QJsonValue& value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // The range has to be checked before the cast below: converting a double that does not fit an
    // unsigned integer is undefined behaviour in C++.
    if (!std::isfinite(number) || number < 0 || number != std::floor(number) ||
        number > double(std::numeric_limits<quint32>::max())) {
        return std::nullopt;
    }
    return quint32(number);
}

}  // namespace

std::optional<Shortcut> Shortcut::fromJson(const QJsonValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const auto keyCode = wholeNumber(object.value(QStringLiteral("keyCode")));
    const auto modifierFlags = wholeNumber(object.value(QStringLiteral("modifierFlags")));
    if (!keyCode || !modifierFlags) {
        return std::nullopt;
    }
    // The constructor masks the modifiers, so a stored value with extra bits, such as NumLock,
    // still loads and equals the same combination without them.
    return Shortcut(*keyCode, *modifierFlags);
}

QJsonObject Shortcut::toJson() const {
    // QJsonValue has no constructor for quint32, and the conversion would be ambiguous; qint64
    // holds the full range without turning large values negative.
    return QJsonObject{{QStringLiteral("keyCode"), qint64(keyCode)},
                       {QStringLiteral("modifierFlags"), qint64(modifierFlags)}};
}

// The order is fixed here, so equal combinations always read the same.
QStringList Shortcut::modifierCaps() const {
    QStringList caps;
    if (modifierFlags & kControl)
        caps << QStringLiteral("Ctrl");
    if (modifierFlags & kAlt)
        caps << QStringLiteral("Alt");
    if (modifierFlags & kShift)
        caps << QStringLiteral("Shift");
    if (modifierFlags & kSuper)
        caps << QStringLiteral("Super");
    return caps;
}

QStringList Shortcut::keyCaps(const KeyboardLayout* layout) const { return modifierCaps() << name(keyCode, layout); }

QString Shortcut::text(const KeyboardLayout* layout) const { return keyCaps(layout).join(QLatin1Char('+')); }

QString Shortcut::accessibilityLabel(const KeyboardLayout* layout) const {
    QStringList words;
    if (modifierFlags & kControl)
        words << QStringLiteral("Control");
    if (modifierFlags & kAlt)
        words << QStringLiteral("Alt");
    if (modifierFlags & kShift)
        words << QStringLiteral("Shift");
    if (modifierFlags & kSuper)
        words << QStringLiteral("Super");
    const auto spoken = spokenNames().constFind(keyCode);
    // The table's name stands unless the layout shows that the key types something else. On a
    // German layout keycode 47 types ö, not ";", so "Semicolon" gives way to "Ö" from name(). With
    // no layout, or a key that types nothing, there is no contradiction and the table's name is
    // kept.
    bool useTable = spoken != spokenNames().cend();
    if (useTable && !spoken->typed.isNull()) {
        const auto typed = translate(keyCode, layout);
        useTable = !typed || *typed == QString(spoken->typed);
    }
    words << (useTable ? spoken->words : name(keyCode, layout));
    return words.join(QLatin1Char(' '));
}

QKeySequence Shortcut::keySequence(const KeyboardLayout* layout) const {
    Qt::KeyboardModifiers modifiers;
    if (modifierFlags & kControl)
        modifiers |= Qt::ControlModifier;
    if (modifierFlags & kAlt)
        modifiers |= Qt::AltModifier;
    if (modifierFlags & kShift)
        modifiers |= Qt::ShiftModifier;
    // Qt's name for the Super key on X11 is Meta.
    if (modifierFlags & kSuper)
        modifiers |= Qt::MetaModifier;

    const auto fixed = menuKeys().constFind(keyCode);
    if (fixed != menuKeys().cend()) {
        return QKeySequence(QKeyCombination(modifiers, *fixed));
    }
    const auto typed = translate(keyCode, layout);
    // A menu key needs exactly one UTF-16 unit; longer text, including a character stored as a
    // surrogate pair, gives an empty sequence. A typed "n" passes and becomes "N", the value of
    // Qt::Key_N.
    if (!typed || typed->size() != 1) {
        return {};
    }
    // Qt's key numbers for printable keys are the upper-case character's code.
    const Qt::Key key = Qt::Key(typed->at(0).toUpper().unicode());
    return QKeySequence(QKeyCombination(modifiers, key));
}

QString Shortcut::name(quint32 keyCode, const KeyboardLayout* layout) {
    const auto fixed = displayNames().constFind(keyCode);
    if (fixed != displayNames().cend()) {
        return *fixed;
    }
    if (const auto typed = translate(keyCode, layout)) {
        return typed->toUpper();
    }
    // translate() also gives none for a null layout, so the pointer must be checked again before
    // asking for the symbol name.
    if (layout != nullptr) {
        const QString symbol = layout->keySymbolName(keyCode);
        if (!symbol.isEmpty()) {
            return symbol;
        }
    }
    return QStringLiteral("#%1").arg(keyCode);
}

// Folds "no layout" and "types nothing" into one empty result, so a returned string is never empty
// and callers can read its first character.
std::optional<QString> Shortcut::translate(quint32 keyCode, const KeyboardLayout* layout) {
    if (layout == nullptr) {
        return std::nullopt;
    }
    QString typed = layout->text(keyCode);
    if (typed.isEmpty()) {
        return std::nullopt;
    }
    return typed;
}

}  // namespace mosk
