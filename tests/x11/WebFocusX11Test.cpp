// Where typed text lands around web pages: the whole program's root view with real web pages
// (Qt WebEngine) from a loopback server, real keys and clicks from xdotool on the private X
// server under openbox, while another program's window has had the keyboard.
#include "X11TestEnvironment.h"

#include "AppOnX11.h"
#include "LoopbackHttpServer.h"
#include "TabStore.h"
#include "WebConfiguration.h"
#include "WebTab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <string>

namespace mosk::test {
bool wantsCompositor() { return false; }

namespace {
// As the program starts: Qt Quick draws in software, and Chromium's process is prepared
// before the application object exists.
const bool g_preparesWeb = [] {
    g_beforeApplication = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        WebConfiguration::prepareProcess();
    };
    return true;
}();
}  // namespace
}  // namespace mosk::test

namespace mosk {
namespace {

using test::OtherClientWindow;
using test::waitUntil;

// A page whose field takes what is typed: given the focus by the page itself, or by a click.
const QByteArray kFieldPage =
    "<html><head><title>Field</title></head><body style='margin:0'>"
    "<input id=field autofocus style='position:absolute;left:10px;top:10px;width:300px;height:40px'>"
    "</body></html>";

class WebFocusX11 : public testing::Test, protected test::X11Platform {
protected:
    void SetUp() override {
        ASSERT_TRUE(isOnX11);
        ASSERT_TRUE(observer->isValid());
        ASSERT_TRUE(server.isListening());
        server.page("/field", kFieldPage);
        activate(other.id());
    }

    static AppServices::Options options() {
        AppServices::Options chosen;
        chosen.rootView = AppServices::kRootView;
        return chosen;
    }

    xcb_window_t active() { return test::activeWindow(*observer); }
    xcb_window_t panelWindow() { return static_cast<xcb_window_t>(overlay.panel()->winId()); }

    // Asks the window manager to activate `window` until it reports it active (openbox drops
    // a request that arrives while it is still managing the window).
    void activate(xcb_window_t window) {
        bool isActive = false;
        for (int attempt = 0; attempt < 30 && !isActive; ++attempt) {
            test::g_session->run({"xdotool", "windowactivate", std::to_string(window)});
            isActive = waitUntil([&] { return active() == window; }, 500);
        }
        ASSERT_TRUE(isActive) << "the window manager never activated " << window;
    }

    // Real key presses, `delayMs` apart.
    void type(const std::vector<std::string>& keys, int delayMs = 12) {
        std::vector<std::string> command{"xdotool", "key", "--clearmodifiers", "--delay", std::to_string(delayMs)};
        command.insert(command.end(), keys.begin(), keys.end());
        ASSERT_EQ(test::g_session->run(command).exitCode, 0);
    }
    void typeText(const QString& text) {
        ASSERT_EQ(test::g_session->run({"xdotool", "type", "--delay", "12", text.toStdString()}).exitCode, 0);
    }

    // A real click at `point` (global pixels), the pointer coming from elsewhere (xdotool's
    // wait for a move never ends when the pointer is already there).
    void click(QPoint point) {
        ASSERT_EQ(test::g_session->run({"xdotool", "mousemove", "--sync", std::to_string(point.x() + 40),
                                        std::to_string(point.y() + 40), "mousemove", "--sync",
                                        std::to_string(point.x()), std::to_string(point.y()), "click", "1"})
                      .exitCode,
                  0);
    }

    // The overlay on screen holding the keyboard.
    void focusOverlay() {
        overlay.focus(false);
        ASSERT_TRUE(MOSK_WAIT_FOR(active() == panelWindow()));
        ASSERT_TRUE(MOSK_WAIT_FOR(QGuiApplication::focusWindow() == overlay.panel()));
    }

    WebTab* shownPage() {
        const std::optional<OverlayTab> tab = tabs.selectedTab();
        return tab ? qobject_cast<WebTab*>(tab->webTab()) : nullptr;
    }

    // The result of `script` in the page, or an invalid value when it gave none.
    static QVariant evaluate(WebTab& page, const QString& script) {
        QVariant result;
        bool done = false;
        page.evaluate(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        waitUntil([&] { return done; });
        return result;
    }
    static QString fieldText(WebTab& page) {
        return evaluate(page, QStringLiteral("document.getElementById('field').value")).toString();
    }
    static bool fieldHasFocus(WebTab& page) {
        return evaluate(page, QStringLiteral("document.activeElement.id === 'field'")) == QVariant(true);
    }

    // A page of the server opened in a new tab and shown, loaded.
    WebTab* openPage(const char* path) {
        tabs.openWebsite(server.url(QString::fromLatin1(path)), true);
        WebTab* page = shownPage();
        EXPECT_NE(page, nullptr);
        if (page != nullptr) {
            EXPECT_TRUE(MOSK_WAIT_FOR(!page->isOpening() && page->webView()->isVisible()));
        }
        return page;
    }

    static QMessageBox* pageDialog() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
                return box;
            }
        }
        return nullptr;
    }

    std::unique_ptr<XcbConnection> observer = XcbConnection::open(test::g_session->display().c_str());
    test::LoopbackHttpServer server;
    OtherClientWindow other{100, 100, 500, 400, "other"};
    AppServices services{platform(), options()};
    OverlayController& overlay = services.overlay();
    TabStore& tabs = services.tabs();
};

TEST_F(WebFocusX11, TypingRightAfterOpeningAPageFromTheStartScreenReachesIt) {
    focusOverlay();
    type({"ctrl+t"});
    QPointer<QQuickItem> startField;
    ASSERT_TRUE(MOSK_WAIT_FOR((startField = overlay.panel()->contentItem()->findChild<QQuickItem*>(
                                   QStringLiteral("webScreenInput"))) != nullptr &&
                              startField->hasActiveFocus()));
    // The start screen prepares the engine while the user types the address.
    typeText(server.url(QStringLiteral("/field")).toString());
    ASSERT_TRUE(MOSK_WAIT_FOR(services.web().hasProfile()));
    // Return, then the next keys as a user types on, a tenth of a second apart.
    type({"Return", "h", "e", "l", "l", "o"}, 100);
    WebTab* page = nullptr;
    ASSERT_TRUE(MOSK_WAIT_FOR((page = shownPage()) != nullptr));
    EXPECT_TRUE(MOSK_WAIT_FOR(fieldText(*page) == QStringLiteral("hello"))) ;
    EXPECT_TRUE(startField == nullptr || startField->property("text").toString().isEmpty())
        << "keys landed in the start screen";
    EXPECT_EQ(other.keyPresses(), 0);
    EXPECT_EQ(active(), panelWindow());
}

TEST_F(WebFocusX11, AClickIntoAPageFieldGivesItTheKeyboard) {
    // Another program keeps the keyboard while the overlay shows a page.
    overlay.show();
    WebTab* page = openPage("/field");
    ASSERT_NE(page, nullptr);
    // Nothing focused in the page yet: the click must do it.
    evaluate(*page, QStringLiteral("document.activeElement.blur()"));
    ASSERT_EQ(active(), other.id());
    QQuickItem* view = page->webView();
    const QPoint fieldCentre = view->mapToGlobal(QPointF(160, 30)).toPoint();
    // Chromium drops input until the page's view is ready for it: click until the field has
    // the focus.
    ASSERT_TRUE(waitUntil([&] {
        click(fieldCentre);
        return waitUntil([&] { return fieldHasFocus(*page); }, 1000);
    })) << "the click never reached the page's field";
    EXPECT_TRUE(MOSK_WAIT_FOR(active() == panelWindow())) << "the click left the keyboard with the other window";
    type({"x", "y", "z"});
    EXPECT_TRUE(MOSK_WAIT_FOR(fieldText(*page) == QStringLiteral("xyz"))) << fieldText(*page).toStdString();
    EXPECT_EQ(other.keyPresses(), 0) << "the other window got keys meant for the page";
}

TEST_F(WebFocusX11, AfterThePageAlertIsClosedTheKeyboardIsBackInThePage) {
    focusOverlay();
    WebTab* page = openPage("/field");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(MOSK_WAIT_FOR(fieldHasFocus(*page)));
    type({"a"});
    ASSERT_TRUE(MOSK_WAIT_FOR(fieldText(*page) == QStringLiteral("a"))) << fieldText(*page).toStdString();

    page->evaluate(QStringLiteral("setTimeout(function () { alert('Hello'); }, 0)"));
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(MOSK_WAIT_FOR((alert = pageDialog()) != nullptr));
    const auto alertWindow = static_cast<xcb_window_t>(alert->windowHandle()->winId());
    ASSERT_TRUE(MOSK_WAIT_FOR(active() == alertWindow)) << "the alert did not take the keyboard";
    // Closed with the keyboard: the keyboard goes back to the overlay, to the page's field.
    type({"Return"});
    EXPECT_TRUE(MOSK_WAIT_FOR(active() == panelWindow())) << "the keyboard did not come back to the overlay";
    type({"b"});
    EXPECT_TRUE(MOSK_WAIT_FOR(pageDialog() == nullptr));
    EXPECT_TRUE(MOSK_WAIT_FOR(fieldText(*page) == QStringLiteral("ab"))) << fieldText(*page).toStdString();
    EXPECT_EQ(active(), panelWindow());
    EXPECT_EQ(other.keyPresses(), 0);
}

}  // namespace
}  // namespace mosk
