/*
 * Turns two inputs, the user's appearance choice and the desktop's darkness, into one light or
 * dark state and picks colours from a fixed table by it. Palette changes reach `setSystemDark`,
 * which meets `setAppearance` in `update`, where both inputs are stored and the signals sent. The
 * colour getters keep no copy but call `resolve` anew, so whoever holds a colour has to read it
 * again after `darkChanged`.
 */
#include "Theme.h"

#include "api/ApplicationEvents.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <array>

namespace mosk {

namespace {

struct Pair {
    QColor light;
    QColor dark;
};

QColor withAlpha(Qt::GlobalColor base, double alpha) {
    QColor color(base);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// Row n belongs to the nth `Theme::Role`, as `resolve` uses the role's number for the index. A
// role added in the middle needs its row at the same place, or the later roles take a neighbour's
// colour.
const std::array<Pair, 15>& palette() {
    // Built once on first read; a function-local static is safe if two first reads race.
    static const std::array<Pair, 15> pairs = {{
        {Theme::fromRgb(0xF7F7F8), Theme::fromRgb(0x161618)},       // panel
        {Theme::fromRgb(0xFFFFFF), Theme::fromRgb(0x202024)},       // surface
        {withAlpha(Qt::black, 0.05), withAlpha(Qt::white, 0.065)},  // hover
        {withAlpha(Qt::black, 0.085), withAlpha(Qt::white, 0.10)},  // pressed
        {withAlpha(Qt::black, 0.08), withAlpha(Qt::white, 0.08)},   // hairline
        {withAlpha(Qt::black, 0.06), withAlpha(Qt::white, 0.09)},   // chip
        {withAlpha(Qt::black, 0.14), withAlpha(Qt::white, 0.18)},   // switchOff
        {Theme::fromRgb(0x1C1C1F), Theme::fromRgb(0xF2F2F4)},       // text
        {Theme::fromRgb(0x6C6C74), Theme::fromRgb(0x9C9CA4)},       // secondaryText
        {Theme::fromRgb(0xA2A2AA), Theme::fromRgb(0x67676F)},       // tertiaryText
        {Theme::fromRgb(0x1F6FF2), Theme::fromRgb(0x3D8BFF)},       // accent
        {Theme::fromRgb(0x1FA352), Theme::fromRgb(0x30D158)},       // on
        {Theme::fromRgb(0xE08600), Theme::fromRgb(0xFF9F0A)},       // warning
        {Theme::fromRgb(0xE5383B), Theme::fromRgb(0xFF453A)},       // live
        {Theme::fromRgb(0xE8A000), Theme::fromRgb(0xF5B400)},       // noteYellow
    }};
    return pairs;
}

}  // namespace

Theme::Theme(ApplicationEvents& events, QObject* parent) : QObject(parent) {
    // Set directly, without a signal: nobody can be connected to the theme yet.
    m_systemDark = isDarkPalette(events.palette());
    connect(&events, &ApplicationEvents::paletteChanged, this,
            [this, &events] { setSystemDark(isDarkPalette(events.palette())); });
}

QColor Theme::resolve(Role role, bool dark) {
    const auto index = static_cast<std::size_t>(role);
    // A number past the table gives an invalid colour; a negative one turns huge in the cast and
    // ends here too.
    if (index >= palette().size())
        return {};
    const Pair& pair = palette()[index];
    return dark ? pair.dark : pair.light;
}

QColor Theme::fromRgb(quint32 rgb) {
    return QColor::fromRgb(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                           static_cast<int>(rgb & 0xFF));
}

// Moves each channel by `fraction` of its distance to 1: 0.2 with fraction 0.5 becomes 0.2 + 0.8 *
// 0.5 = 0.6. An invalid colour comes back unchanged.
QColor Theme::lightened(const QColor& color, double fraction) {
    const QColor rgb = color.toRgb();
    if (!rgb.isValid())
        return color;
    const float f = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
    auto blend = [f](float channel) { return channel + (1.0f - channel) * f; };
    return QColor::fromRgbF(blend(rgb.redF()), blend(rgb.greenF()), blend(rgb.blueF()), rgb.alphaF());
}

QString Theme::monospacedFamily() const { return QFontDatabase::systemFont(QFontDatabase::FixedFont).family(); }

qreal Theme::points(qreal pixels) const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // A point is 1/72 inch, so at 96 dpi 16 pixels give 16 * 72 / 96 = 12 points.
    return pixels * 72.0 / (dpi > 0 ? dpi : 96.0);
}

bool Theme::isDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Window).lightnessF() <
           palette.color(QPalette::Active, QPalette::WindowText).lightnessF();
}

void Theme::setAppearance(Appearance appearance) { update(appearance, m_systemDark); }

void Theme::setSystemDark(bool dark) { update(m_appearance, dark); }

void Theme::update(Appearance appearance, bool systemDark) {
    // Read before the members change. With `Dark` chosen, a desktop that turns dark sends
    // `systemDarkChanged` but no `darkChanged`, as the result was dark already.
    const bool wasDark = isDark();
    const bool appearanceDiffers = appearance != m_appearance;
    const bool systemDiffers = systemDark != m_systemDark;
    // Both are stored before the first signal, so a slot reads the new state whichever signal it
    // listens to.
    m_appearance = appearance;
    m_systemDark = systemDark;
    if (appearanceDiffers)
        emit appearanceChanged();
    if (systemDiffers)
        emit systemDarkChanged();
    if (wasDark != isDark())
        emit darkChanged();
}

}  // namespace mosk
