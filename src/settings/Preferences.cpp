/*
 * Reads the stored settings into members once, then keeps members, listeners and store in step
 * through one shared helper. The constructor fills most members directly, which neither notifies
 * nor writes. Each setter hands `assign` its field, its signal, its key and the JSON form of the
 * value, and the load helpers accept that same form at the next start.
 */
#include "Preferences.h"

#include "api/DefaultsStore.h"
#include "DefaultsKeys.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace mosk {

namespace {

// A stored number, clamped; anything else (missing, text, NaN, infinity) gives the default.
double loadNumber(const DefaultsStore& defaults, const QString& key, defaults::NumberLimits limits) {
    // With the opacity limits (0.2 to 1.0, default 0.9), a stored 5 gives 1.0, 0.05 gives 0.2 and
    // the text "5" gives 0.9. The finite check has to come before the clamp, which would turn
    // infinity into the maximum and let NaN through.
    const QJsonValue value = defaults.value(key);
    if (!value.isDouble() || !std::isfinite(value.toDouble())) {
        return limits.fallback;
    }
    return std::clamp(value.toDouble(), limits.minimum, limits.maximum);
}

// A value that reads as a Boolean: a Boolean, or a finite number (0 is false).
std::optional<bool> loadBool(const DefaultsStore& defaults, const QString& key) {
    // An empty result means "not readable as a Boolean" and leaves the default to the caller. For
    // showOverlayAtLaunch, whose default is true, a stored 0 gives false, while the text "false"
    // gives true.
    const QJsonValue value = defaults.value(key);
    if (value.isBool()) {
        return value.toBool();
    }
    if (value.isDouble() && std::isfinite(value.toDouble())) {
        return value.toDouble() != 0;
    }
    return std::nullopt;
}

QString loadString(const DefaultsStore& defaults, const QString& key) {
    // A missing or mistyped value becomes a null string, which equals none of the words the
    // constructor compares with, so those settings fall to their defaults.
    const QJsonValue value = defaults.value(key);
    return value.isString() ? value.toString() : QString();
}

// Assigns `value` to `field`, notifies when it differs (NaN never equals, so it always
// notifies) and stores what it is given, changed or not.
template <typename Value>
void assign(Preferences* self, Value& field, Value value, void (Preferences::*changed)(), DefaultsStore& store,
            const QString& key, const QJsonValue& stored) {
    // Compared before the assignment overwrites the old value. The signal goes out once the field
    // is new but before the store is written, so a listener must read the getter, not the store.
    const bool differs = !(field == value);
    field = std::move(value);
    if (differs) {
        emit(self->*changed)();
    }
    store.setValue(key, stored);
}

}  // namespace

Preferences::Preferences(DefaultsStore& defaults, QObject* parent) : QObject(parent), m_defaults(defaults) {
    // Set without `assign`, so an out-of-range number stays in the store as it was: a stored
    // opacity of 5 is 1.0 in memory and still 5 on disk until the next setOpacity.
    m_opacity = loadNumber(defaults, defaults::kOpacity, defaults::kOpacityLimits);
    // The match is exact and case-sensitive: "Dark" or an unknown word loads as System. The font
    // and the notes mode below work the same way.
    m_appearance = loadString(defaults, defaults::kAppearance) == QLatin1String("dark") ? OverlayAppearance::Dark
                                                                                        : OverlayAppearance::System;
    m_notesFontSize = loadNumber(defaults, defaults::kNotesFontSize, defaults::kNotesFontSizeLimits);
    m_notesFont = loadString(defaults, defaults::kNotesFont) == QLatin1String("monospaced") ? NotesFont::Monospaced
                                                                                            : NotesFont::System;
    m_showOverlayAtLaunch = loadBool(defaults, defaults::kShowOverlayAtLaunch).value_or(true);
    m_hasSeenWelcome = loadBool(defaults, defaults::kHasSeenWelcome).value_or(false);
    m_hasSeenSharingIndicatorNote = loadBool(defaults, defaults::kHasSeenSharingIndicatorNote).value_or(false);
    m_notesMode =
        loadString(defaults, defaults::kNotesMode) == QLatin1String("present") ? NotesMode::Present : NotesMode::Edit;
    m_presentFontSize = loadNumber(defaults, defaults::kPresentFontSize, defaults::kPresentFontSizeLimits);
    // Assigned last through the setter, so it is written straight back.
    const QJsonValue locale = defaults.value(defaults::kVoiceLocale);
    setVoiceLocaleIdentifier(locale.isString() ? std::optional<QString>(locale.toString()) : std::nullopt);
}

// These words must equal the ones the constructor compares with. If the two drift apart, a saved
// choice loads as the default at the next start.
QString Preferences::toString(OverlayAppearance appearance) {
    return appearance == OverlayAppearance::Dark ? QStringLiteral("dark") : QStringLiteral("system");
}

QString Preferences::toString(NotesFont font) {
    return font == NotesFont::Monospaced ? QStringLiteral("monospaced") : QStringLiteral("system");
}

QString Preferences::toString(NotesMode mode) {
    return mode == NotesMode::Present ? QStringLiteral("present") : QStringLiteral("edit");
}

void Preferences::setNotesMode(NotesMode mode) {
    assign(this, m_notesMode, mode, &Preferences::notesModeChanged, m_defaults, defaults::kNotesMode, toString(mode));
}

void Preferences::setPresentFontSize(double size) {
    assign(this, m_presentFontSize, size, &Preferences::presentFontSizeChanged, m_defaults, defaults::kPresentFontSize,
           size);
}

void Preferences::setVoiceLocaleIdentifier(std::optional<QString> identifier) {
    // Built before `identifier` is moved from below. No locale is passed to the store as
    // Undefined, not as an empty string.
    const QJsonValue stored = identifier ? QJsonValue(*identifier) : QJsonValue(QJsonValue::Undefined);
    assign(this, m_voiceLocaleIdentifier, std::move(identifier), &Preferences::voiceLocaleIdentifierChanged, m_defaults,
           defaults::kVoiceLocale, stored);
}

void Preferences::setVoiceLocaleText(const QString& text) {
    // Text cannot carry "none", so an empty string from QML clears the choice.
    setVoiceLocaleIdentifier(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
}

void Preferences::setOpacity(double opacity) {
    // Kept and stored as given: 1.5 stays 1.5 for this run, and the next load clamps it to 1.0.
    assign(this, m_opacity, opacity, &Preferences::opacityChanged, m_defaults, defaults::kOpacity, opacity);
}

void Preferences::setAppearance(OverlayAppearance appearance) {
    assign(this, m_appearance, appearance, &Preferences::appearanceChanged, m_defaults, defaults::kAppearance,
           toString(appearance));
    // Sent after `assign`, so the field and the store already hold the new value, and
    // appearanceChanged, if it was due, has gone out before.
    emit appearanceAssigned();
}

void Preferences::setNotesFontSize(double size) {
    assign(this, m_notesFontSize, size, &Preferences::notesFontSizeChanged, m_defaults, defaults::kNotesFontSize, size);
}

void Preferences::setNotesFont(NotesFont font) {
    assign(this, m_notesFont, font, &Preferences::notesFontChanged, m_defaults, defaults::kNotesFont, toString(font));
}

void Preferences::setShowOverlayAtLaunch(bool show) {
    assign(this, m_showOverlayAtLaunch, show, &Preferences::showOverlayAtLaunchChanged, m_defaults,
           defaults::kShowOverlayAtLaunch, show);
}

void Preferences::setHasSeenWelcome(bool seen) {
    assign(this, m_hasSeenWelcome, seen, &Preferences::hasSeenWelcomeChanged, m_defaults, defaults::kHasSeenWelcome,
           seen);
}

void Preferences::setHasSeenSharingIndicatorNote(bool seen) {
    assign(this, m_hasSeenSharingIndicatorNote, seen, &Preferences::hasSeenSharingIndicatorNoteChanged, m_defaults,
           defaults::kHasSeenSharingIndicatorNote, seen);
}

}  // namespace mosk
