// The preview card on a real X server: the colour of another client's window reaches the card
// within a second, from the display as it is while the "Quib" windows are off, and from the
// filtered copy while they run, where a private app's window is left out, and a window made
// private from the Add Window menu goes at once and stays out when its title changes.
#include "X11TestEnvironment.h"

#include "AppOnX11.h"
#include "SafeShare.h"
#include "ShareChoices.h"
#include "SharePreview.h"
#include "ShareSettings.h"
#include "fake/FakeScreens.h"
#include "x11/ShareCompositorX11.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

namespace mosk::test {
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

constexpr QRgb kMagenta = 0xffd000d0;
constexpr QRgb kOrange = 0xfff08000;

// How much of `image` is within a few steps of `colour`.
double share(const QImage& image, QRgb colour) {
    if (image.isNull()) {
        return 0;
    }
    qsizetype near = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            near += std::abs(qRed(pixel) - qRed(colour)) < 12 && std::abs(qGreen(pixel) - qGreen(colour)) < 12 &&
                    std::abs(qBlue(pixel) - qBlue(colour)) < 12;
        }
    }
    return static_cast<double>(near) / static_cast<double>(image.width() * image.height());
}

WindowInfo listed(xcb_window_t window, const char* className, QRect rect) {
    WindowInfo info;
    info.id = info.frame = window;
    info.className = QString::fromLatin1(className);
    info.classInstance = info.className.toLower();
    info.title = info.className;
    info.pid = 4242;
    info.viewable = true;
    info.overrideRedirect = false;
    info.geometry = info.frameGeometry = rect;
    return info;
}

struct PreviewCard : testing::Test {
    static test::X11Platform::Choices choices() {
        test::X11Platform::Choices choices;
        auto screens = std::make_unique<FakeScreens>();
        screens->setScreens({{QStringLiteral("Screen"), QRectF(0, 0, 1600, 1000), QRectF(0, 0, 1600, 1000),
                              QStringLiteral("screen")}});
        choices.screens = std::move(screens);
        choices.shareCompositor = ShareCompositorX11::create(test::g_session->display().c_str());
        return choices;
    }

    PreviewCard() {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        app.services.qml().exposeTo(engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Mosk.Share\n"
                          "SharePreviewCard { width: 480; height: 300; overlayVisible: true }",
                          QUrl());
        card.reset(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_NE(card, nullptr) << component.errorString().toStdString();
        if (card) {
            card->setParentItem(window.contentItem());
        }
        window.resize(480, 300);
        // Left of the coloured windows, so that the card does not show itself where they are.
        window.setPosition(1100, 600);
        window.show();
    }
    ~PreviewCard() override {
        card.reset();
        app.services.safeShare().stop();
    }
    QImage shown() { return window.grabWindow(); }

    test::AppOnX11 app{choices()};
    std::unique_ptr<XcbConnection> helper = XcbConnection::open(test::g_session->display().c_str());
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> card;
};

TEST_F(PreviewCard, AnotherClientsWindowShowsInTheCard) {
    ASSERT_TRUE(card);
    test::makeColouredWindow(*helper, QRect(100, 100, 600, 400), kMagenta);
    EXPECT_EQ(app.services.sharePreview().viewers(), 1);
    EXPECT_TRUE(MOSK_WAIT_FOR(share(shown(), kMagenta) > 0.05))
        << share(shown(), kMagenta) << " of the card is the window's colour";
    // With the overlay hidden the card is no viewer, and nothing is read.
    card->setProperty("overlayVisible", false);
    EXPECT_EQ(app.services.sharePreview().viewers(), 0);
    EXPECT_EQ(app.services.sharePreview().state(), SharePreview::State::Idle);
}

TEST_F(PreviewCard, WhileTheQuibWindowsRunItShowsTheirCopyWithoutThePrivateApp) {
    ASSERT_TRUE(card);
    const xcb_window_t shownWindow = test::makeColouredWindow(*helper, QRect(100, 100, 500, 400), kOrange);
    const xcb_window_t privateWindow = test::makeColouredWindow(*helper, QRect(650, 100, 400, 400), kMagenta);
    app.windowInventory.setWindows(
        {listed(privateWindow, "Secret", QRect(650, 100, 400, 400)), listed(shownWindow, "Editor", QRect(100, 100, 500, 400))});
    app.services.shareSettings().setPrivateApps({"secret"});
    SafeShare& engine = app.services.safeShare();
    engine.start();
    ASSERT_TRUE(MOSK_WAIT_FOR(engine.isOn())) << engine.problem().value_or(QString()).toStdString();
    EXPECT_TRUE(app.services.sharePreview().showsQuibWindow());
    EXPECT_TRUE(MOSK_WAIT_FOR(share(shown(), kOrange) > 0.05));
    EXPECT_EQ(share(shown(), kMagenta), 0.0) << "the private app's window is left out";
}

TEST_F(PreviewCard, AWindowMadePrivateLeavesTheCopyAtOnceAndStaysOutUnderANewTitle) {
    ASSERT_TRUE(card);
    const QRect shownRect(100, 100, 500, 400);
    const QRect privateRect(650, 100, 400, 400);
    const xcb_window_t shownWindow = test::makeColouredWindow(*helper, shownRect, kOrange);
    const xcb_window_t privateWindow = test::makeColouredWindow(*helper, privateRect, kMagenta);
    WindowInfo client = listed(privateWindow, "Editor", privateRect);
    client.title = QStringLiteral("Client A — Editor");
    WindowInfo other = listed(shownWindow, "Editor", shownRect);
    other.title = QStringLiteral("Notes — Editor");
    app.windowInventory.setWindows({client, other});
    app.services.shareSettings().setHidesPrivateApps(true);
    SafeShare& engine = app.services.safeShare();
    engine.start();
    ASSERT_TRUE(MOSK_WAIT_FOR(engine.isOn())) << engine.problem().value_or(QString()).toStdString();
    ASSERT_TRUE(MOSK_WAIT_FOR(share(shown(), kMagenta) > 0.05 && share(shown(), kOrange) > 0.05));

    // The menu offers both windows of the app under its name; choosing one makes it private.
    ShareChoices& choices = app.services.shareChoices();
    const QVariantList menu = choices.windowMenu();
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu.first().toMap().value(QStringLiteral("appName")).toString(), QStringLiteral("Editor"));
    QStringList titles;
    for (const QVariant& window : menu.first().toMap().value(QStringLiteral("windows")).toList()) {
        titles << window.toMap().value(QStringLiteral("title")).toString();
    }
    EXPECT_EQ(titles, (QStringList{client.title, other.title}));
    choices.addWindow(double(privateWindow));
    EXPECT_TRUE(MOSK_WAIT_FOR(share(shown(), kMagenta) == 0.0))
        << share(shown(), kMagenta) << " of the card is the private window's colour";
    EXPECT_GT(share(shown(), kOrange), 0.05) << "the app's other window stays";

    // A new title: the window is still the one chosen.
    client.title = QStringLiteral("Client B — Editor");
    app.windowInventory.setWindows({client, other});
    engine.settingsChanged();
    const QImage after = shown();
    EXPECT_EQ(share(after, kMagenta), 0.0);
    EXPECT_GT(share(after, kOrange), 0.05);
    EXPECT_EQ(choices.windowMenu().first().toMap().value(QStringLiteral("windows")).toList().size(), 2)
        << "the renamed window no longer matches the rule's title, so it is offered again";
}

}  // namespace
}  // namespace mosk
