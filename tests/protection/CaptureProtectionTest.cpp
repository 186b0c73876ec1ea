/*
 * Checks that protection starts from the environment, then the stored setting, then on, and that
 * the switch reaches the application's windows as a sharing type. The start cases build the
 * service over fake events and read it straight away. The fixture uses Qt's own events instead, so
 * showing a real window leads the service to apply its type. The exempt set cuts across both,
 * since a window in it is left alone by the switch and still counts as capturable.
 */
#include "CaptureProtection.h"

#include "fake/FakeDefaultsStore.h"
#include "fake/FakeApplicationEvents.h"
#include "fake/FakeWindowSystem.h"
#include "qt/ApplicationEventsQt.h"

#include <QSignalSpy>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace mosk {
namespace {

using Sharing = CaptureProtection::SharingType;

struct StartCase {
    const char* name;
    bool environmentAllowsCapture;
    QJsonValue stored;
    bool expectedEnabled;
};
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class FirstValue : public testing::TestWithParam<StartCase> {};

TEST_P(FirstValue, ComesFromTheEnvironmentThenTheDefaultsThenOn) {
    FakeDefaultsStore defaults;
    defaults.setValue("protectionEnabled", GetParam().stored);
    // Counted after the seeding write, so a difference at the end can come only from the
    // constructor.
    const int writes = defaults.writeCount();
    FakeWindowSystem windowSystem;
    FakeApplicationEvents events;
    CaptureProtection protection(defaults, windowSystem, events, GetParam().environmentAllowsCapture);
    EXPECT_EQ(protection.isEnabled(), GetParam().expectedEnabled);
    EXPECT_EQ(defaults.writeCount(), writes) << "making the instance wrote the defaults";
}

// The environment wins over a stored true. Without it only a JSON boolean counts: the text "false"
// and the number 0 look like off, yet both give the default, on.
INSTANTIATE_TEST_SUITE_P(Cases, FirstValue,
                         testing::Values(StartCase{"nothingStored", false, QJsonValue::Undefined, true},
                                         StartCase{"storedOff", false, false, false},
                                         StartCase{"storedOn", false, true, true},
                                         StartCase{"environmentOverridesStoredOn", true, true, false},
                                         StartCase{"notABooleanCountsAsAbsent", false, "false", true},
                                         StartCase{"numberCountsAsAbsent", false, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class CaptureProtectionTest : public testing::Test {
protected:
    // create() gives the window a native id without showing it, so the test decides when its first
    // show happens. The caller owns the window.
    std::unique_ptr<QWindow> makeWindow() {
        auto window = std::make_unique<QWindow>();
        window->resize(100, 100);
        window->create();
        return window;
    }

    FakeDefaultsStore defaults;
    FakeWindowSystem windowSystem;
    // Windows shown by the tests reach the service as the application's own events.
    ApplicationEventsQt events;
    // Declared last because its initialiser uses the three members above; it is also destroyed
    // before them.
    CaptureProtection protection{defaults, windowSystem, events, false};
};

TEST_F(CaptureProtectionTest, WritingTheCurrentValueStoresNothingAndNotifiesNobody) {
    QSignalSpy changes(&protection, &CaptureProtection::isEnabledChanged);
    // Nothing is stored, so protection is already on and true is the current value.
    protection.setEnabled(true);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(defaults.contains("protectionEnabled"));
}

TEST_F(CaptureProtectionTest, SwitchingAppliesTheSharingTypeToEveryWindowButTheExemptOnes) {
    auto overlay = makeWindow();
    auto curtain = makeWindow();
    // Exempted before start(), so the first pass over the windows already skips it.
    protection.insertExempt(curtain.get());
    protection.start();
    EXPECT_EQ(protection.sharingType(overlay.get()), Sharing::None);
    EXPECT_FALSE(protection.isCapturable(static_cast<WindowId>(overlay->winId())));
    // Membership of the exempt set is enough here: protection is on, and the window still counts
    // as capturable.
    EXPECT_TRUE(protection.isCapturable(static_cast<WindowId>(curtain->winId())));

    protection.setEnabled(false);
    EXPECT_EQ(defaults.value("protectionEnabled"), QJsonValue(false));
    EXPECT_EQ(protection.sharingType(overlay.get()), Sharing::ReadOnly);
    // This window did not exist when the switch changed, so its type has to come from being shown.
    auto later = makeWindow();
    later->show();
    EXPECT_EQ(protection.sharingType(later.get()), Sharing::ReadOnly) << "a window made while off";

    protection.setEnabled(true);
    EXPECT_EQ(protection.sharingType(overlay.get()), Sharing::None);
    EXPECT_EQ(protection.sharingType(later.get()), Sharing::None);
    EXPECT_TRUE(protection.isCapturable(static_cast<WindowId>(curtain->winId())));
}

// With protection off the wanted type is ReadOnly, which no window has before the rule
// reached it: an exempt window keeps None through switch changes, and gets ReadOnly only
// once it has left the set and is shown again.
TEST_F(CaptureProtectionTest, AWindowLeavingTheExemptSetGetsTheWantedTypeOnItsNextShow) {
    auto window = makeWindow();
    protection.start();
    protection.insertExempt(window.get());
    protection.setEnabled(false);
    EXPECT_EQ(protection.sharingType(window.get()), Sharing::None) << "the switch changed an exempt window";
    protection.removeExempt(window.get());
    EXPECT_EQ(protection.sharingType(window.get()), Sharing::None) << "changed before its next show";
    window->show();
    EXPECT_EQ(protection.sharingType(window.get()), Sharing::ReadOnly);
    EXPECT_TRUE(protection.isCapturable(static_cast<WindowId>(window->winId())));
}

TEST_F(CaptureProtectionTest, ADestroyedWindowLeavesTheExemptSetSoAReusedIdIsNotExempt) {
    // A bare id with no QWindow behind it: the set holds native ids, and the entry goes when the
    // window system reports the window destroyed. Otherwise a new window given the same id would
    // inherit the exemption.
    protection.insertExempt(WindowId{0x600001});
    windowSystem.destroyNativeWindow(0x600001);
    EXPECT_FALSE(protection.isExempt(WindowId{0x600001}));
    EXPECT_FALSE(protection.isCapturable(0x600001));
}

}  // namespace
}  // namespace mosk
