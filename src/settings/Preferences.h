#pragma once

#include "DefaultsKeys.h"

#include <QObject>
#include <QString>

#include <optional>

namespace mosk {

class DefaultsStore;

// The user's settings shared by several subsystems, each stored in the user defaults under
// its own key. Loaded once when made (missing, mistyped, non-finite or unknown values take
// the default; numbers out of range are clamped in memory only), written back on every
// assignment, also of an unchanged value. Setters never clamp: callers clamp. Main thread
// only.
class Preferences : public QObject {
    Q_OBJECT
    Q_PROPERTY(NotesMode notesMode READ notesMode WRITE setNotesMode NOTIFY notesModeChanged)
    Q_PROPERTY(double presentFontSize READ presentFontSize WRITE setPresentFontSize NOTIFY presentFontSizeChanged)
    Q_PROPERTY(
        QString voiceLocaleIdentifier READ voiceLocaleText WRITE setVoiceLocaleText NOTIFY voiceLocaleIdentifierChanged)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)
    Q_PROPERTY(OverlayAppearance appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(double notesFontSize READ notesFontSize WRITE setNotesFontSize NOTIFY notesFontSizeChanged)
    Q_PROPERTY(NotesFont notesFont READ notesFont WRITE setNotesFont NOTIFY notesFontChanged)
    Q_PROPERTY(bool showOverlayAtLaunch READ showOverlayAtLaunch WRITE setShowOverlayAtLaunch NOTIFY
                   showOverlayAtLaunchChanged)
    Q_PROPERTY(bool hasSeenWelcome READ hasSeenWelcome WRITE setHasSeenWelcome NOTIFY hasSeenWelcomeChanged)
    Q_PROPERTY(bool hasSeenSharingIndicatorNote READ hasSeenSharingIndicatorNote WRITE setHasSeenSharingIndicatorNote
                   NOTIFY hasSeenSharingIndicatorNoteChanged)

public:
    // Persisted as "system" and "dark".
    enum class OverlayAppearance { System, Dark };
    Q_ENUM(OverlayAppearance)
    // Persisted as "system" and "monospaced".
    enum class NotesFont { System, Monospaced };
    Q_ENUM(NotesFont)
    // Persisted as "edit" and "present".
    enum class NotesMode { Edit, Present };
    Q_ENUM(NotesMode)

    static constexpr double kDefaultOpacity = defaults::kOpacityLimits.fallback;
    static constexpr double kMinimumOpacity = defaults::kOpacityLimits.minimum;
    static constexpr double kMaximumOpacity = defaults::kOpacityLimits.maximum;

    // Loads every setting from `defaults` (not owned; must outlive this object).
    explicit Preferences(DefaultsStore& defaults, QObject* parent = nullptr);

    NotesMode notesMode() const { return m_notesMode; }
    double presentFontSize() const { return m_presentFontSize; }
    const std::optional<QString>& voiceLocaleIdentifier() const { return m_voiceLocaleIdentifier; }
    double opacity() const { return m_opacity; }
    OverlayAppearance appearance() const { return m_appearance; }
    double notesFontSize() const { return m_notesFontSize; }
    NotesFont notesFont() const { return m_notesFont; }
    bool showOverlayAtLaunch() const { return m_showOverlayAtLaunch; }
    bool hasSeenWelcome() const { return m_hasSeenWelcome; }
    bool hasSeenSharingIndicatorNote() const { return m_hasSeenSharingIndicatorNote; }

    void setNotesMode(NotesMode mode);
    void setPresentFontSize(double size);
    void setVoiceLocaleIdentifier(std::optional<QString> identifier);
    void setOpacity(double opacity);
    // Also re-applies the appearance to the overlay (appearanceAssigned), changed or not.
    void setAppearance(OverlayAppearance appearance);
    void setNotesFontSize(double size);
    void setNotesFont(NotesFont font);
    void setShowOverlayAtLaunch(bool show);
    void setHasSeenWelcome(bool seen);
    void setHasSeenSharingIndicatorNote(bool seen);

    static QString toString(OverlayAppearance appearance);
    static QString toString(NotesFont font);
    static QString toString(NotesMode mode);

signals:
    void notesModeChanged();
    void presentFontSizeChanged();
    void voiceLocaleIdentifierChanged();
    void opacityChanged();
    void appearanceChanged();
    // After every assignment of the appearance; the overlay controller applies it.
    void appearanceAssigned();
    void notesFontSizeChanged();
    void notesFontChanged();
    void showOverlayAtLaunchChanged();
    void hasSeenWelcomeChanged();
    void hasSeenSharingIndicatorNoteChanged();

private:
    // QML sees the optional locale as text; empty means none chosen.
    QString voiceLocaleText() const { return m_voiceLocaleIdentifier.value_or(QString()); }
    void setVoiceLocaleText(const QString& text);

    DefaultsStore& m_defaults;
    NotesMode m_notesMode = NotesMode::Edit;
    double m_presentFontSize = defaults::kPresentFontSizeLimits.fallback;
    std::optional<QString> m_voiceLocaleIdentifier;
    double m_opacity = kDefaultOpacity;
    OverlayAppearance m_appearance = OverlayAppearance::System;
    double m_notesFontSize = defaults::kNotesFontSizeLimits.fallback;
    NotesFont m_notesFont = NotesFont::System;
    bool m_showOverlayAtLaunch = true;
    bool m_hasSeenWelcome = false;
    bool m_hasSeenSharingIndicatorNote = false;
};

}  // namespace mosk
