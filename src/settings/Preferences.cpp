#include "Preferences.h"

#include "api/DefaultsStore.h"
#include "api/Platform.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace mosk {

namespace {

const QString kNotesModeKey = QStringLiteral("notesMode");
const QString kPresentFontSizeKey = QStringLiteral("presentFontSize");
const QString kVoiceLocaleKey = QStringLiteral("voiceLocale");
const QString kOpacityKey = QStringLiteral("opacity");
const QString kAppearanceKey = QStringLiteral("appearance");
const QString kNotesFontSizeKey = QStringLiteral("notesFontSize");
const QString kNotesFontKey = QStringLiteral("notesFont");
const QString kShowOverlayAtLaunchKey = QStringLiteral("showOverlayAtLaunch");
const QString kHasSeenWelcomeKey = QStringLiteral("hasSeenWelcome");
const QString kHasSeenSharingIndicatorNoteKey = QStringLiteral("hasSeenSharingIndicatorNote");

// A stored number, clamped; anything else (missing, text, NaN, infinity) gives the default.
double loadNumber(const DefaultsStore& defaults, const QString& key, double minimum, double maximum,
                  double fallback) {
    const QJsonValue value = defaults.value(key);
    if (!value.isDouble() || !std::isfinite(value.toDouble())) {
        return fallback;
    }
    return std::clamp(value.toDouble(), minimum, maximum);
}

// A value that reads as a Boolean: a Boolean, or a finite number (0 is false).
std::optional<bool> loadBool(const DefaultsStore& defaults, const QString& key) {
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
    const QJsonValue value = defaults.value(key);
    return value.isString() ? value.toString() : QString();
}

// Equal as the settings compare numbers: NaN is never equal, so it always notifies.
bool sameNumber(double a, double b) {
    return a == b;
}

}  // namespace

Preferences::Preferences(DefaultsStore& defaults, QObject* parent) : QObject(parent), m_defaults(defaults) {
    m_opacity = loadNumber(defaults, kOpacityKey, kMinimumOpacity, kMaximumOpacity, kDefaultOpacity);
    m_appearance = loadString(defaults, kAppearanceKey) == QLatin1String("dark") ? OverlayAppearance::Dark
                                                                                 : OverlayAppearance::System;
    m_notesFontSize = loadNumber(defaults, kNotesFontSizeKey, 12, 48, 18);
    m_notesFont = loadString(defaults, kNotesFontKey) == QLatin1String("monospaced") ? NotesFont::Monospaced
                                                                                     : NotesFont::System;
    m_showOverlayAtLaunch = loadBool(defaults, kShowOverlayAtLaunchKey).value_or(true);
    m_hasSeenWelcome = loadBool(defaults, kHasSeenWelcomeKey).value_or(false);
    m_hasSeenSharingIndicatorNote = loadBool(defaults, kHasSeenSharingIndicatorNoteKey).value_or(false);
    m_notesMode = loadString(defaults, kNotesModeKey) == QLatin1String("present") ? NotesMode::Present
                                                                                  : NotesMode::Edit;
    m_presentFontSize = loadNumber(defaults, kPresentFontSizeKey, 16, 72, 30);
    // Assigned last through the setter, so it is written straight back.
    const QJsonValue locale = defaults.value(kVoiceLocaleKey);
    setVoiceLocaleIdentifier(locale.isString() ? std::optional<QString>(locale.toString()) : std::nullopt);
}

Preferences& Preferences::shared() {
    static Preferences* instance = new Preferences(*Platform::current().defaults);
    return *instance;
}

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
    const bool changed = m_notesMode != mode;
    m_notesMode = mode;
    if (changed) {
        emit notesModeChanged();
    }
    m_defaults.setValue(kNotesModeKey, toString(mode));
}

void Preferences::setPresentFontSize(double size) {
    const bool changed = !sameNumber(m_presentFontSize, size);
    m_presentFontSize = size;
    if (changed) {
        emit presentFontSizeChanged();
    }
    m_defaults.setValue(kPresentFontSizeKey, size);
}

void Preferences::setVoiceLocaleIdentifier(std::optional<QString> identifier) {
    const bool changed = m_voiceLocaleIdentifier != identifier;
    m_voiceLocaleIdentifier = std::move(identifier);
    if (changed) {
        emit voiceLocaleIdentifierChanged();
    }
    m_defaults.setValue(kVoiceLocaleKey, m_voiceLocaleIdentifier ? QJsonValue(*m_voiceLocaleIdentifier)
                                                                 : QJsonValue(QJsonValue::Undefined));
}

void Preferences::setVoiceLocaleText(const QString& text) {
    setVoiceLocaleIdentifier(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
}

void Preferences::setOpacity(double opacity) {
    const bool changed = !sameNumber(m_opacity, opacity);
    m_opacity = opacity;
    if (changed) {
        emit opacityChanged();
    }
    m_defaults.setValue(kOpacityKey, opacity);
}

void Preferences::setAppearance(OverlayAppearance appearance) {
    const bool changed = m_appearance != appearance;
    m_appearance = appearance;
    if (changed) {
        emit appearanceChanged();
    }
    m_defaults.setValue(kAppearanceKey, toString(appearance));
    emit appearanceAssigned();
}

void Preferences::setNotesFontSize(double size) {
    const bool changed = !sameNumber(m_notesFontSize, size);
    m_notesFontSize = size;
    if (changed) {
        emit notesFontSizeChanged();
    }
    m_defaults.setValue(kNotesFontSizeKey, size);
}

void Preferences::setNotesFont(NotesFont font) {
    const bool changed = m_notesFont != font;
    m_notesFont = font;
    if (changed) {
        emit notesFontChanged();
    }
    m_defaults.setValue(kNotesFontKey, toString(font));
}

void Preferences::setShowOverlayAtLaunch(bool show) {
    const bool changed = m_showOverlayAtLaunch != show;
    m_showOverlayAtLaunch = show;
    if (changed) {
        emit showOverlayAtLaunchChanged();
    }
    m_defaults.setValue(kShowOverlayAtLaunchKey, show);
}

void Preferences::setHasSeenWelcome(bool seen) {
    const bool changed = m_hasSeenWelcome != seen;
    m_hasSeenWelcome = seen;
    if (changed) {
        emit hasSeenWelcomeChanged();
    }
    m_defaults.setValue(kHasSeenWelcomeKey, seen);
}

void Preferences::setHasSeenSharingIndicatorNote(bool seen) {
    const bool changed = m_hasSeenSharingIndicatorNote != seen;
    m_hasSeenSharingIndicatorNote = seen;
    if (changed) {
        emit hasSeenSharingIndicatorNoteChanged();
    }
    m_defaults.setValue(kHasSeenSharingIndicatorNoteKey, seen);
}

}  // namespace mosk
