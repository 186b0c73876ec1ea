/*
 * Loads the overlay's root view through the shared controller and checks that the navigator, the
 * toast and the appearance preference take effect. The services are singletons, so state set by
 * one test is still there for the next in the same process; the first test counts on starting at
 * the home screen.
 */
#include "Navigator.h"
#include "OverlayController.h"
#include "OverlayPanel.h"
#include "Preferences.h"
#include "Theme.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// Pulls in the registration of the statically linked QML module, which the linker could otherwise
// drop because no code here refers to it.
Q_IMPORT_QML_PLUGIN(Mosk_ShellPlugin)

namespace mosk {
namespace {

// A text comparison against an item that isn't in the scene fails with "<missing>" in its message,
// instead of crashing on a null pointer.
QVariant propertyOf(QQuickItem* root, const char* objectName, const char* property) {
    auto* item = root->findChild<QQuickItem*>(QString::fromLatin1(objectName));
    return item != nullptr ? item->property(property) : QVariant(QStringLiteral("<missing>"));
}

// The shared services on the fake platform of the test main.
TEST(OverlayRoot, ShowsTheNavigatorsTopScreenAndTheToast) {
    auto& overlay = OverlayController::shared();
    auto& navigator = Navigator::shared();
    overlay.show();
    ASSERT_NE(overlay.panel(), nullptr);
    QQuickItem* root = overlay.panel()->rootObject();
    ASSERT_NE(root, nullptr) << "the root view did not load";
    EXPECT_EQ(propertyOf(root, "overlayRootView", "screenID").toString(), QStringLiteral("home"));
    EXPECT_EQ(propertyOf(root, "logoGroup", "visible").toBool(), true);

    navigator.show(Navigator::Screen::settingsPage(Navigator::SettingsPage::Protection));
    EXPECT_EQ(propertyOf(root, "headerTitle", "text").toString(), QStringLiteral("Protection"));
    EXPECT_EQ(propertyOf(root, "overlayRootView", "screenID").toString(), QStringLiteral("settingsPage:protection"));

    overlay.flash(QStringLiteral("display"), QStringLiteral("Only one display"));
    EXPECT_TRUE(propertyOf(root, "toastLayer", "shown").toBool());
    EXPECT_EQ(propertyOf(root, "toastText", "text").toString(), QStringLiteral("Only one display"));
}

TEST(OverlayRoot, PaletteFollowsTheAppearancePreference) {
    auto& overlay = OverlayController::shared();
    overlay.show();
    ASSERT_NE(overlay.panel(), nullptr);
    // The system is set to light first, so a dark palette can come only from the preference, and
    // returning to System must give light again.
    Theme::shared().setSystemDark(false);
    Preferences::shared().setAppearance(Preferences::OverlayAppearance::Dark);
    EXPECT_TRUE(Theme::shared().isDark());
    Preferences::shared().setAppearance(Preferences::OverlayAppearance::System);
    EXPECT_FALSE(Theme::shared().isDark());
}

}  // namespace
}  // namespace mosk
