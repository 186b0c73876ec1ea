/*
 * Runs a toast with its real Qt Quick view against fake screens, a fake window system and a fake
 * scheduler, so time passes only when a test advances it. Each toast test calls show(), moves the
 * clock, then compares the toast's own state with the window's visibility, geometry and recorded
 * opacities. The two states part during a fade-out: the toast already counts as gone while its
 * window is still visible. Text layout is read from items looked up by name in the view, which
 * needs a window to exist first.
 */
#include "ShareToast.h"

#include "AppOnFakes.h"
#include "QtPrinters.h"

#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace mosk {
namespace {

using std::chrono::milliseconds;

// The toast on the fakes with its real view, on two displays, the pointer on the right one.
class ShareToastTest : public testing::Test, protected test::AppOnFakes {
protected:
    ShareToastTest() {
        // Each entry gives a name, the full frame and the part left free by panels. The free tops
        // differ, 30 and 40, so a placement test can tell which display was used.
        screens.setScreens({{QStringLiteral("Left"), QRectF(0, 0, 1600, 1000), QRectF(0, 30, 1600, 970)},
                            {QStringLiteral("Right"), QRectF(1600, 0, 1280, 800), QRectF(1600, 40, 1280, 760)}});
        screens.setPointerPosition({2000, 500});
    }

    QQuickWindow* window() const { return toast.window(); }
    // The window may not exist before the first show, hence the null check.
    bool windowShown() const { return window() != nullptr && window()->isVisible(); }
    // The values recorded for the window, in order: front() is the first, back() the latest.
    std::vector<double> opacities() const { return windowSystem.state(window()).opacities; }
    // Needs a window, and the cast is unchecked, so window() must really be a QQuickView. An
    // unknown name gives null, which callers assert against.
    QQuickItem* item(const char* name) const {
        return static_cast<QQuickView*>(window())->rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
    void advance(int ms) { scheduler.advance(milliseconds(ms)); }

    // Built after the fakes in the base class and destroyed before them. It is also built before
    // the constructor body sets the displays, so it starts with none.
    ShareToast toast{{scheduler, screens, windowSystem, protection, services.qml(), ShareToast::kView}};
};

struct LifetimeCase {
    const char* name;
    bool withAction;
    int lifetimeMs;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LifetimeCase.
void PrintTo(const LifetimeCase& c, std::ostream* out) { *out << c.name; }

class ToastLifetime : public ShareToastTest, public testing::WithParamInterface<LifetimeCase> {};

TEST_P(ToastLifetime, GoesAfterItsLifetimeAndItsFadeOut) {
    const LifetimeCase& c = GetParam();
    std::optional<ShareToast::Action> action;
    if (c.withAction) {
        action = ShareToast::Action{QStringLiteral("How?"), [] {}};
    }
    toast.show(QStringLiteral("rectangle.on.rectangle"), QStringLiteral("Sharing a Window"), QStringLiteral("Detail"),
               action);
    ASSERT_NE(window(), nullptr);
    ASSERT_NE(item("toastButton"), nullptr);
    // The button item exists in both cases; only its visibility follows the action.
    EXPECT_EQ(item("toastButton")->isVisible(), c.withAction);
    // Stops one millisecond short, for example at 3499 of 3500, to pin the exact end.
    advance(c.lifetimeMs - 1);
    EXPECT_TRUE(toast.isShown());
    EXPECT_TRUE(windowShown());
    advance(1);
    EXPECT_FALSE(toast.isShown());
    EXPECT_FALSE(windowShown());  // no compositor: no fade
}

INSTANTIATE_TEST_SUITE_P(Cases, ToastLifetime,
                         testing::Values(LifetimeCase{"WithoutAButton", false, 3500},
                                         LifetimeCase{"WithAButton", true, 7000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShareToastTest, WithACompositorFadesInOverPoint2AndOutOverPoint25Seconds) {
    windowSystem.compositor = true;
    toast.show(QStringLiteral("text.viewfinder"), QStringLiteral("Text copied"), QStringLiteral("Paste it"));
    ASSERT_FALSE(opacities().empty());
    EXPECT_EQ(opacities().front(), 0);
    // Halfway through the 200 ms fade-in. The wide bounds check that it is under way without
    // fixing its curve.
    advance(100);
    EXPECT_GT(opacities().back(), 0.3);
    EXPECT_LT(opacities().back(), 0.7);
    advance(100);
    EXPECT_EQ(opacities().back(), 1);
    // 100 + 100 + 3300 = 3500, so the lifetime includes the fade-in.
    advance(3300);  // 3.5 s after the show: the fade-out starts
    EXPECT_FALSE(toast.isShown());
    EXPECT_TRUE(windowShown());
    advance(125);
    EXPECT_GT(opacities().back(), 0.3);
    EXPECT_LT(opacities().back(), 0.7);
    EXPECT_TRUE(windowShown());
    advance(125);
    EXPECT_FALSE(windowShown());
}

TEST_F(ShareToastTest, WithoutACompositorAppearsAndGoesAtOnce) {
    toast.show(QStringLiteral("text.viewfinder"), QStringLiteral("Text copied"), QStringLiteral("Paste it"));
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(opacities().back(), 1);
    toast.dismiss();
    EXPECT_FALSE(windowShown());
}

TEST_F(ShareToastTest, AToastShownDuringTheFadeOutOfTheLastOneStaysItsWholeLifetime) {
    windowSystem.compositor = true;
    toast.show(QStringLiteral("a"), QStringLiteral("First"), QString());
    // 100 ms into a 250 ms fade-out, so 150 ms of it remain.
    advance(3500 + 100);  // the first one is fading out
    ASSERT_TRUE(windowShown());
    toast.show(QStringLiteral("b"), QStringLiteral("Second"), QString());
    // Passes both those 150 ms and the second toast's fade-in. A leftover end of the first fade
    // would hide the window here.
    advance(300);  // the first fade-out would have ended
    EXPECT_TRUE(windowShown());
    EXPECT_TRUE(toast.isShown());
    EXPECT_EQ(opacities().back(), 1);
    EXPECT_EQ(toast.title(), QStringLiteral("Second"));
    // Brings the second toast to 3499 ms; the next step adds its last millisecond and the 250 ms
    // fade-out.
    advance(3500 - 300 - 1);
    EXPECT_TRUE(toast.isShown());
    advance(1 + 250);
    EXPECT_FALSE(windowShown());
}

TEST_F(ShareToastTest, TwoToastsASecondApartTheSecondStaysItsFullDelay) {
    toast.show(QStringLiteral("a"), QStringLiteral("First"), QString());
    advance(1000);
    toast.show(QStringLiteral("b"), QStringLiteral("Second"), QString());
    // The first toast's timer would have fired 2500 ms after the second show, so this fails unless
    // show() restarts the lifetime.
    advance(3499);
    EXPECT_TRUE(toast.isShown());
    advance(1);
    EXPECT_FALSE(toast.isShown());
}

TEST_F(ShareToastTest, TheButtonRunsItsWorkThenTheToastGoesUnlessTheWorkShowedAnother) {
    int runs = 0;
    toast.show(QStringLiteral("a"), QStringLiteral("Entire Screen"), QString(),
               ShareToast::Action{QStringLiteral("How?"), [&runs] { ++runs; }});
    EXPECT_EQ(toast.actionTitle(), QStringLiteral("How?"));
    toast.performAction();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(toast.isShown());
    EXPECT_FALSE(windowShown());

    // Here the work itself calls show(), so the dismissal that normally follows the work must not
    // take down the new toast. The new one has no action, and the old button title must not
    // linger.
    toast.show(QStringLiteral("a"), QStringLiteral("First"), QString(),
               ShareToast::Action{QStringLiteral("Next"),
                                  [this] { toast.show(QStringLiteral("b"), QStringLiteral("Second"), QString()); }});
    toast.performAction();
    EXPECT_TRUE(toast.isShown());
    EXPECT_EQ(toast.title(), QStringLiteral("Second"));
    EXPECT_TRUE(toast.actionTitle().isEmpty());
}

TEST_F(ShareToastTest, IsCentredAtTheTopOfTheDisplayUnderThePointer) {
    toast.show(QStringLiteral("a"), QStringLiteral("Text copied"), QStringLiteral("Paste it"));
    const QRect frame = window()->geometry();
    // The right display starts at 1600 and is 1280 wide, so its middle is 2240. The tolerance
    // covers QRect's integer centre.
    EXPECT_NEAR(frame.center().x(), 1600 + 640, 1);
    // Measured from the free area's top, with a 12 pixel gap, not from the top of the display.
    EXPECT_EQ(frame.top(), 40 + 12);
    EXPECT_EQ(windowSystem.state(window()).level, WindowLevel::Panel);
    // The pointer over no display: the first one.
    screens.setPointerPosition({-50, -50});
    toast.show(QStringLiteral("a"), QStringLiteral("Text copied"), QStringLiteral("Paste it"));
    EXPECT_NEAR(window()->geometry().center().x(), 800, 1);
    EXPECT_EQ(window()->geometry().top(), 30 + 12);
}

struct WidthCase {
    double measured;
    double column;
};

TEST(ShareToastWidth, TheDetailColumnIsItsWidthRoundedUpPlus4Within200And360) {
    // 250.2 rounds up to 251 and becomes 255. 196 and 356 land exactly on the limits, while 0 and
    // 500 are clamped to them.
    for (const WidthCase c : {WidthCase{0, 200}, WidthCase{150, 200}, WidthCase{196, 200}, WidthCase{250.2, 255},
                              WidthCase{356, 360}, WidthCase{500, 360}}) {
        EXPECT_EQ(ShareToast::detailWidth(c.measured), c.column) << c.measured;
    }
}

TEST_F(ShareToastTest, ALongDetailWrapsInTheWidestColumnToAtMostThreeLines) {
    toast.show(QStringLiteral("a"), QStringLiteral("Short"), QStringLiteral("Short detail"));
    // Kept across the second show, which relies on the toast reusing the same view.
    QQuickItem* detail = item("toastDetail");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->width(), 200);
    QString longText;
    for (int i = 0; i < 40; ++i) {
        longText += QStringLiteral("word%1 ").arg(i);
    }
    toast.show(QStringLiteral("a"), QStringLiteral("Long"), longText);
    EXPECT_EQ(detail->width(), 360);
    EXPECT_EQ(detail->property("lineCount").toInt(), 3);
    // Three lines alone could be a text that just fits; this proves that some was cut off.
    EXPECT_TRUE(detail->property("truncated").toBool());
    EXPECT_GE(window()->width(), 360);
}

TEST_F(ShareToastTest, ATitleWiderThanTheDetailsColumnWrapsAndIsShownWhole) {
    toast.show(QStringLiteral("exclamationmark.triangle"), QStringLiteral("You're sharing your entire screen"),
               QStringLiteral("Switch to the “Quib” window."));
    QQuickItem* title = item("toastTitle");
    ASSERT_NE(title, nullptr);
    // The short detail sets the column at its minimum, and the longer title wraps within it
    // instead of widening it.
    EXPECT_EQ(title->width(), 200);
    EXPECT_FALSE(title->property("truncated").toBool());
    EXPECT_EQ(title->property("lineCount").toInt(), 2);
    EXPECT_GE(window()->height(), qRound(title->height() + item("toastDetail")->height()));
}

}  // namespace
}  // namespace mosk
