#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>

namespace mosk {

class ApplicationEvents;

// The palette every screen draws with. Each colour has one value for the light and one for
// the dark appearance; the properties resolve to the value of the current appearance and
// change together (one `darkChanged`). The overlay follows the user's "appearance"
// preference: `Dark` forces the dark values, `System` follows the desktop, which is dark
// when its palette draws light text on a dark window (Qt 6.4 has no colour-scheme hint).
// Windows that always follow the desktop resolve a role themselves with `color(role, systemDark)`.
//
// The desktop's palette and its changes come from the application's events (not owned; they
// must outlive the theme). Main thread only.
class Theme : public QObject {
    Q_OBJECT
    Q_PROPERTY(Appearance appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(bool systemDark READ isSystemDark NOTIFY systemDarkChanged)
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)
    Q_PROPERTY(QColor panel READ panel NOTIFY darkChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY darkChanged)
    Q_PROPERTY(QColor hover READ hover NOTIFY darkChanged)
    Q_PROPERTY(QColor pressed READ pressed NOTIFY darkChanged)
    Q_PROPERTY(QColor hairline READ hairline NOTIFY darkChanged)
    Q_PROPERTY(QColor chip READ chip NOTIFY darkChanged)
    Q_PROPERTY(QColor switchOff READ switchOff NOTIFY darkChanged)
    Q_PROPERTY(QColor text READ text NOTIFY darkChanged)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY darkChanged)
    Q_PROPERTY(QColor tertiaryText READ tertiaryText NOTIFY darkChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY darkChanged)
    Q_PROPERTY(QColor on READ on NOTIFY darkChanged)
    Q_PROPERTY(QColor warning READ warning NOTIFY darkChanged)
    Q_PROPERTY(QColor live READ live NOTIFY darkChanged)
    Q_PROPERTY(QColor noteYellow READ noteYellow NOTIFY darkChanged)
    Q_PROPERTY(QString monospacedFamily READ monospacedFamily CONSTANT)

public:
    // The palette's colours, in their declared order.
    enum class Role {
        Panel,
        Surface,
        Hover,
        Pressed,
        Hairline,
        Chip,
        SwitchOff,
        Text,
        SecondaryText,
        TertiaryText,
        Accent,
        On,
        Warning,
        Live,
        NoteYellow,
    };
    Q_ENUM(Role)

    // The values of the "appearance" preference.
    enum class Appearance { System, Dark };
    Q_ENUM(Appearance)

    explicit Theme(ApplicationEvents& events, QObject* parent = nullptr);

    // The value of `role` in the dark or the light appearance.
    static QColor resolve(Role role, bool dark);
    // An opaque sRGB colour from 0xRRGGBB.
    static QColor fromRgb(quint32 rgb);
    // `color` blended toward white by `fraction` (0 keeps it, 1 gives white; values outside
    // 0...1 are clamped). Alpha is kept.
    static QColor lightened(const QColor& color, double fraction);
    // True when `palette` draws light text on a dark window.
    static bool isDarkPalette(const QPalette& palette);

    Appearance appearance() const { return m_appearance; }
    void setAppearance(Appearance appearance);
    bool isSystemDark() const { return m_systemDark; }
    bool isDark() const { return m_appearance == Appearance::Dark || m_systemDark; }

    // Sets the desktop's darkness directly; the application palette calls it on every change.
    void setSystemDark(bool dark);

    Q_INVOKABLE QColor color(mosk::Theme::Role role, bool dark) const { return resolve(role, dark); }
    // The point size that draws a font `pixels` logical pixels high (fonts are sized in
    // logical pixels; QFont takes fractional sizes only in points).
    Q_INVOKABLE qreal points(qreal pixels) const;
    // The family of the program's monospaced font: the system's fixed font, which the notes
    // editor's monospaced setting uses too. (A family QML names itself, such as "", is matched
    // by fontconfig and may well be a serif face.)
    QString monospacedFamily() const;
    Q_INVOKABLE QColor lighten(const QColor& color, double fraction) const { return lightened(color, fraction); }

    QColor panel() const { return resolve(Role::Panel, isDark()); }
    QColor surface() const { return resolve(Role::Surface, isDark()); }
    QColor hover() const { return resolve(Role::Hover, isDark()); }
    QColor pressed() const { return resolve(Role::Pressed, isDark()); }
    QColor hairline() const { return resolve(Role::Hairline, isDark()); }
    QColor chip() const { return resolve(Role::Chip, isDark()); }
    QColor switchOff() const { return resolve(Role::SwitchOff, isDark()); }
    QColor text() const { return resolve(Role::Text, isDark()); }
    QColor secondaryText() const { return resolve(Role::SecondaryText, isDark()); }
    QColor tertiaryText() const { return resolve(Role::TertiaryText, isDark()); }
    QColor accent() const { return resolve(Role::Accent, isDark()); }
    QColor on() const { return resolve(Role::On, isDark()); }
    QColor warning() const { return resolve(Role::Warning, isDark()); }
    QColor live() const { return resolve(Role::Live, isDark()); }
    QColor noteYellow() const { return resolve(Role::NoteYellow, isDark()); }

signals:
    void appearanceChanged();
    void systemDarkChanged();
    void darkChanged();

private:
    void update(Appearance appearance, bool systemDark);

    Appearance m_appearance = Appearance::System;
    bool m_systemDark = false;
};

}  // namespace mosk
