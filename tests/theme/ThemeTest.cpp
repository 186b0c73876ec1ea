/*
 * Checks how the theme turns roles, the chosen appearance and the desktop's palette into colours
 * and change signals. The table-driven suites call static functions of Theme, so each row stands
 * alone. The other tests build a Theme on an events source, change its appearance or the desktop's
 * state, then read colours and signal counts. The source is declared before the theme, so it is
 * destroyed after it. Spies are attached only once the starting state is set, so that their counts
 * cover just the changes under test.
 */
#include "Theme.h"
#include "fake/FakeApplicationEvents.h"
#include "qt/ApplicationEventsQt.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <ostream>

namespace mosk {
namespace {

struct RoleCase {
    const char* name;
    Theme::Role role;
    QColor light;
    QColor dark;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RoleCase. Without it a failure would print the raw bytes of the row.
void PrintTo(const RoleCase& c, std::ostream* os) { *os << c.name; }

// fromRgb ignores the alpha byte of its argument, so a literal such as 0xF7F7F8, whose top byte is
// zero, still gives an opaque colour.
QColor rgb(QRgb value) { return QColor::fromRgb(value); }
QColor black(double alpha) { return QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha)); }
QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, static_cast<float>(alpha)); }

// rgb() leaves the alpha out, so alpha is compared separately. The tolerance is far below one
// 8-bit step (1/255, about 0.0039), so a value that was rounded to 8 bits on the way can fail:
// 0.05 would become 13/255, about 0.051.
void expectSameColour(const QColor& actual, const QColor& expected) {
    EXPECT_EQ(actual.rgb(), expected.rgb()) << std::hex << actual.rgb();
    EXPECT_NEAR(actual.alphaF(), expected.alphaF(), 0.0005);
}

class ThemeRoles : public ::testing::TestWithParam<RoleCase> {};

TEST_P(ThemeRoles, ResolvesItsValuePerAppearance) {
    const RoleCase& c = GetParam();
    expectSameColour(Theme::resolve(c.role, false), c.light);
    expectSameColour(Theme::resolve(c.role, true), c.dark);
}

// The last argument makes the test names from the rows, as in
// Palette/ThemeRoles.ResolvesItsValuePerAppearance/panel. GoogleTest needs these names to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Palette, ThemeRoles,
    ::testing::Values(RoleCase{"panel", Theme::Role::Panel, rgb(0xF7F7F8), rgb(0x161618)},
                      RoleCase{"surface", Theme::Role::Surface, rgb(0xFFFFFF), rgb(0x202024)},
                      RoleCase{"hover", Theme::Role::Hover, black(0.05), white(0.065)},
                      RoleCase{"pressed", Theme::Role::Pressed, black(0.085), white(0.10)},
                      RoleCase{"hairline", Theme::Role::Hairline, black(0.08), white(0.08)},
                      RoleCase{"chip", Theme::Role::Chip, black(0.06), white(0.09)},
                      RoleCase{"switchOff", Theme::Role::SwitchOff, black(0.14), white(0.18)},
                      RoleCase{"text", Theme::Role::Text, rgb(0x1C1C1F), rgb(0xF2F2F4)},
                      RoleCase{"secondaryText", Theme::Role::SecondaryText, rgb(0x6C6C74), rgb(0x9C9CA4)},
                      RoleCase{"tertiaryText", Theme::Role::TertiaryText, rgb(0xA2A2AA), rgb(0x67676F)},
                      RoleCase{"accent", Theme::Role::Accent, rgb(0x1F6FF2), rgb(0x3D8BFF)},
                      RoleCase{"on", Theme::Role::On, rgb(0x1FA352), rgb(0x30D158)},
                      RoleCase{"warning", Theme::Role::Warning, rgb(0xE08600), rgb(0xFF9F0A)},
                      RoleCase{"live", Theme::Role::Live, rgb(0xE5383B), rgb(0xFF453A)},
                      RoleCase{"noteYellow", Theme::Role::NoteYellow, rgb(0xE8A000), rgb(0xF5B400)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Theme, PropertiesFollowTheAppearanceAndTheDesktop) {
    FakeApplicationEvents events;
    Theme theme(events);
    // The starting value comes from the palette of the events, so the test sets the desktop to
    // light itself instead of relying on the fake's default.
    theme.setSystemDark(false);
    // No appearance has been chosen yet, so a white surface shows that the theme follows the
    // desktop by default.
    EXPECT_EQ(theme.surface(), rgb(0xFFFFFF));

    QSignalSpy dark(&theme, &Theme::darkChanged);
    theme.setAppearance(Theme::Appearance::Dark);
    EXPECT_TRUE(theme.isDark());
    EXPECT_EQ(theme.panel(), rgb(0x161618));
    EXPECT_EQ(theme.hairline(), QColor::fromRgbF(1, 1, 1, 0.08f));
    // A window that follows the light desktop still resolves light values meanwhile.
    EXPECT_EQ(theme.color(Theme::Role::Panel, theme.isSystemDark()), rgb(0xF7F7F8));

    theme.setSystemDark(true);                       // already dark: the palette does not change
    theme.setAppearance(Theme::Appearance::System);  // still dark through the desktop
    EXPECT_TRUE(theme.isDark());
    theme.setSystemDark(false);
    EXPECT_FALSE(theme.isDark());
    // Light to Dark is the first change and the desktop turning light under System is the second.
    // The two calls between them alter what the darkness comes from but not the result, so they
    // must not count.
    EXPECT_EQ(dark.count(), 2);
}

TEST(Theme, SettersNotifyOnlyWhenTheValueDiffers) {
    FakeApplicationEvents events;
    Theme theme(events);
    theme.setSystemDark(false);
    QSignalSpy appearance(&theme, &Theme::appearanceChanged);
    QSignalSpy system(&theme, &Theme::systemDarkChanged);
    // System is the appearance a new theme starts with, so this call changes nothing, just as the
    // repeated false below it.
    theme.setAppearance(Theme::Appearance::System);
    theme.setSystemDark(false);
    EXPECT_EQ(appearance.count(), 0);
    EXPECT_EQ(system.count(), 0);
    theme.setAppearance(Theme::Appearance::Dark);
    theme.setAppearance(Theme::Appearance::Dark);
    EXPECT_EQ(appearance.count(), 1);
}

struct PaletteCase {
    const char* name;
    QColor window;
    QColor text;
    bool dark;
};

void PrintTo(const PaletteCase& c, std::ostream* os) { *os << c.name; }

class ThemeDarkPalette : public ::testing::TestWithParam<PaletteCase> {};

// Only the relation between the two colours decides, not how dark the window is by itself. Equal
// colours, as in greyOnGrey, count as light.
TEST_P(ThemeDarkPalette, IsDarkWhenTheTextIsLighterThanTheWindow) {
    const PaletteCase& c = GetParam();
    QPalette palette;
    palette.setColor(QPalette::Window, c.window);
    palette.setColor(QPalette::WindowText, c.text);
    EXPECT_EQ(Theme::isDarkPalette(palette), c.dark);
}

INSTANTIATE_TEST_SUITE_P(Desktop, ThemeDarkPalette,
                         ::testing::Values(PaletteCase{"fusionLight", rgb(0xEFEFEF), rgb(0x000000), false},
                                           PaletteCase{"breezeDark", rgb(0x31363B), rgb(0xEFF0F1), true},
                                           PaletteCase{"adwaitaDark", rgb(0x353535), rgb(0xEEEEEC), true},
                                           PaletteCase{"greyOnGrey", rgb(0x808080), rgb(0x808080), false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The desktop's palette reaches the theme through the application's events: the one it has
// when the theme is made, and each new one.
TEST(ThemeSystemDark, StartsFromAndFollowsThePaletteOfTheEvents) {
    FakeApplicationEvents events;
    QPalette dark;
    dark.setColor(QPalette::Window, rgb(0x31363B));
    dark.setColor(QPalette::WindowText, rgb(0xEFF0F1));
    // Set before the theme is made, so that the first check covers the reading at construction and
    // not a change signal.
    events.setPalette(dark);
    Theme theme(events);
    EXPECT_TRUE(theme.isSystemDark());
    QSignalSpy changed(&theme, &Theme::darkChanged);
    // QPalette derives its other roles from this one colour: the window takes it and the text
    // comes out dark, which makes a light palette.
    events.setPalette(QPalette(rgb(0xEFEFEF)));
    EXPECT_FALSE(theme.isSystemDark());
    EXPECT_EQ(changed.count(), 1);
}

// On Qt's adapter, the application's palette set by the desktop.
TEST(ThemeSystemDark, FollowsTheApplicationPalette) {
    ApplicationEventsQt events;
    Theme theme(events);
    // The application palette is shared by the whole process, so it is put back at the end for the
    // tests that follow. The checks between are EXPECT and not ASSERT, so a failure does not skip
    // that last step.
    const QPalette original = QGuiApplication::palette();
    QPalette dark = original;
    dark.setColor(QPalette::Window, rgb(0x31363B));
    dark.setColor(QPalette::WindowText, rgb(0xEFF0F1));
    QPalette light = original;
    light.setColor(QPalette::Window, rgb(0xEFEFEF));
    light.setColor(QPalette::WindowText, rgb(0x000000));
    // No event loop runs before the check, so the theme must have heard of the new palette by the
    // time setPalette returns.
    QGuiApplication::setPalette(dark);
    EXPECT_TRUE(theme.isSystemDark());
    QGuiApplication::setPalette(light);
    EXPECT_FALSE(theme.isSystemDark());
    QGuiApplication::setPalette(original);
}

struct LightenCase {
    const char* name;
    QColor color;
    double fraction;
    QColor expected;
};

void PrintTo(const LightenCase& c, std::ostream* os) { *os << c.name; }

class ThemeLightened : public ::testing::TestWithParam<LightenCase> {};

// The expected channels follow c + (1 - c) * fraction: black at 0.12 gives 0 + 1 * 0.12 = 0.12.
// Alpha takes no part in the blend. The tolerance of 0.003 stays under one 8-bit step.
TEST_P(ThemeLightened, BlendsTowardWhite) {
    const LightenCase& c = GetParam();
    const QColor result = Theme::lightened(c.color, c.fraction);
    EXPECT_NEAR(result.redF(), c.expected.redF(), 0.003);
    EXPECT_NEAR(result.greenF(), c.expected.greenF(), 0.003);
    EXPECT_NEAR(result.blueF(), c.expected.blueF(), 0.003);
    EXPECT_NEAR(result.alphaF(), c.expected.alphaF(), 0.003);
}

// The last two rows fix the limits: 3.0 acts as 1.0 and gives white, -1.0 acts as 0.0 and returns
// the colour unchanged.
INSTANTIATE_TEST_SUITE_P(Fractions, ThemeLightened,
                         ::testing::Values(LightenCase{"zeroKeepsTheColour", rgb(0x1F6FF2), 0.0, rgb(0x1F6FF2)},
                                           LightenCase{"oneGivesWhite", rgb(0x1F6FF2), 1.0, rgb(0xFFFFFF)},
                                           LightenCase{"tileGradientTop", rgb(0x000000), 0.12,
                                                       QColor::fromRgbF(0.12f, 0.12f, 0.12f)},
                                           LightenCase{"alphaIsKept", QColor::fromRgbF(0, 0, 0, 0.5f), 0.5,
                                                       QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f)},
                                           LightenCase{"aboveOneIsClamped", rgb(0x202024), 3.0, rgb(0xFFFFFF)},
                                           LightenCase{"belowZeroIsClamped", rgb(0x202024), -1.0, rgb(0x202024)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mosk
