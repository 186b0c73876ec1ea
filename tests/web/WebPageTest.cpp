// Web pages in Qt WebEngine under a private Xvfb, against a loopback HTTP server.
#include "KeyEquivalents.h"
#include "LoopbackHttpServer.h"
#include "MainMenu.h"
#include "PageDialogs.h"
#include "QtPrinters.h"
#include "QmlServices.h"
#include "QtTestEnvironment.h"
#include "Theme.h"
#include "WebConfiguration.h"
#include "WebTab.h"
#include "XvfbSession.h"
#include "fake/FakeApplicationEvents.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <csignal>
#include <sys/types.h>

namespace mosk {
namespace {

// Points at the home that main() owns for the whole run. It is set before the tests start, and the
// fixture's constructor needs it.
mosk::test::PrivateHome* g_home = nullptr;

// Processes events until `condition` holds; false when `timeoutMs` passed first.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000) {
    // The condition is tested before the deadline, so one that already holds returns true without
    // processing an event, and there is still a test after the last round of events. A condition
    // may process events itself, as those that call evaluate() do, and the wait can then run past
    // its timeout.
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Each test gets its own server, QML engine, window and configuration. The profile folders below
// the private home are the same for all of them, so cookies and site storage written by one test
// can still be there in a later one.
class WebPageTest : public ::testing::Test {
protected:
    WebPageTest() : configuration(g_home->path("data/Mosk/Web"), g_home->path("cache/Mosk/Web")) {
        // The import path under which the views built into the program are found; viewOf() loads
        // WebTabView from there.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The tab views read the theme.
        services.add(theme);
        // The theme has to be among the services before they are exposed, and both before a view
        // is created that reads it.
        services.exposeTo(engine);
        // Comes before any tab is made, because the tabs get their web views through the
        // configuration's engine.
        configuration.setEngine(&engine);
        window.resize(800, 600);
        window.show();
    }

    // A tab on `path` of the server, shown in the window, loaded.
    std::unique_ptr<WebTab> open(const QString& path) {
        // The result of the wait is dropped, so a tab comes back even if its page did not finish
        // loading. A test that depends on the page has to notice that through its own checks.
        auto tab = std::make_unique<WebTab>(server.url(path), configuration);
        show(*tab);
        waitForLoad(*tab);
        return tab;
    }
    void show(WebTab& tab) {
        // A tab may be without a web view, and then there is nothing to place in the window.
        if (tab.webView() == nullptr) {
            return;
        }
        tab.webView()->setParentItem(window.contentItem());
        // The size is copied once and not bound, so the view would not follow a later resize of
        // the window.
        tab.webView()->setSize(QSizeF(window.width(), window.height()));
    }
    bool waitForLoad(WebTab& tab) {
        // A tab that has not begun to load is not loading either, so the progress must have
        // reached its end as well.
        return waitUntil([&tab] { return !tab.isLoading() && tab.progress() >= 1.0; });
    }
    // The tab's view (WebTabView) in `parent` (the window's content when null), as the tab
    // screen shows a tab.
    std::unique_ptr<QObject> viewOf(WebTab& tab, QQuickItem* parent = nullptr) {
        // A qrc: address is read at once, so the component can create its object on the next line
        // without waiting for it to become ready.
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Mosk/Web/WebTabView.qml")));
        // Passed as initial properties, so that the tab, the parent and the size are set before
        // the view's bindings are first evaluated. The caller owns the view, and destroying it
        // leaves the tab alive.
        std::unique_ptr<QObject> view(component.createWithInitialProperties(
            {{QStringLiteral("tab"), QVariant::fromValue(&tab)},
             {QStringLiteral("parent"), QVariant::fromValue(parent != nullptr ? parent : window.contentItem())},
             {QStringLiteral("width"), window.width()},
             {QStringLiteral("height"), window.height()}}));
        // Only records the failure and still returns null. A caller that uses the view has to
        // assert on it first.
        EXPECT_NE(view, nullptr) << component.errorString().toStdString();
        return view;
    }
    // The result of `script` in the tab's page.
    QVariant evaluate(WebTab& tab, const QString& script) {
        QVariant result;
        // Kept apart from the result, because a script that yields undefined gives an invalid
        // QVariant, which would look the same as no answer at all.
        bool done = false;
        tab.evaluate(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        // Turns the asynchronous answer into a plain return value by processing events. Anything
        // else may happen meanwhile: signals fire, dialogs open and the tab's title changes.
        EXPECT_TRUE(waitUntil([&done] { return done; })) << "the script gave no result: " << script.toStdString();
        return result;
    }
    // The page opens its dialogs by itself and hands nothing to the test, so they are looked up
    // among the application's windows. Hidden boxes are skipped: a box just answered may still
    // exist and must not be taken for the next one.
    static QMessageBox* pageDialog() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
                return box;
            }
        }
        return nullptr;
    }

    // Members are destroyed from the last to the first: the configuration goes before the window
    // and the engine it was given, and the theme goes after the engine whose views read it. The
    // theme is built from the application events, so they have to be declared above it.
    test::LoopbackHttpServer server;
    FakeApplicationEvents applicationEvents;
    Theme theme{applicationEvents};
    QmlServices services;
    QQmlEngine engine;
    QQuickWindow window;
    WebConfiguration configuration;
};

TEST_F(WebPageTest, AProfilePreparedAheadServesThePages) {
    configuration.prepare();
    EXPECT_FALSE(configuration.hasProfile()) << "the profile is made on a later turn, not in the caller's";
    ASSERT_TRUE(waitUntil([&] { return configuration.hasProfile(); })) << "the prepared profile never came";
    EXPECT_FALSE(configuration.isPreparing());
    // Remembered so that the end of the test can tell the prepared profile from one made anew for
    // the page.
    QObject* prepared = configuration.profile();
    configuration.prepare();
    EXPECT_FALSE(configuration.isPreparing()) << "nothing more to prepare";
    server.page("/prepared", "<html><head><title>Prepared</title></head><body>ready</body></html>");
    auto tab = open(QStringLiteral("/prepared"));
    EXPECT_EQ(tab->title(), QStringLiteral("Prepared"));
    EXPECT_EQ(configuration.profile(), prepared);
}

// The icon with the largest stated size wins, so 32x32 beats 16x16 and 132x132 beats a shortcut
// icon without a size. A touch icon serves when it is alone, and a link that is no icon gives no
// address.
TEST_F(WebPageTest, IconLinkScriptCases) {
    struct Case {
        const char* links;
        const char* expected;  // path on the server, "" for none
    };
    const Case cases[] = {
        {R"(<link rel="icon" sizes="16x16" href="/i16.png"><link rel="icon" sizes="32x32" href="/i32.png">)",
         "/i32.png"},
        {R"(<link rel="apple-touch-icon" href="/touch.png">)", "/touch.png"},
        {R"(<link rel="shortcut icon" href="/short.ico"><link rel="icon" sizes="132x132" href="/big.png">)",
         "/big.png"},
        {R"(<link rel="stylesheet" href="/s.css">)", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Every case has a path of its own, from /icons0 to /icons3, so no case can be answered by
        // the page of another.
        const QByteArray path = "/icons" + QByteArray::number(n++);
        server.page(path, QByteArray("<html><head>") + c.links + "</head><body>icons</body></html>");
        auto tab = open(QString::fromLatin1(path));
        ASSERT_NE(tab->webView(), nullptr);
        // "No icon" has to become an empty QUrl, not an address made from an empty path on the
        // server. The icon files themselves have no route here, because only the address the
        // script found is compared, already resolved against the page.
        const QUrl expected = QByteArray(c.expected).isEmpty() ? QUrl() : server.url(QString::fromLatin1(c.expected));
        // The icon's address may arrive after the load has finished, so it is waited for.
        EXPECT_TRUE(waitUntil([&] { return tab->iconURL() == expected; }, 5000))
            << c.links << " gave " << tab->iconURL().toString().toStdString();
    }
}

// The script answers true after putting the focus into a message box and false when the page has
// none. With two boxes of equal size the later one is taken, and a text area only 20 pixels wide
// does not count as a box.
TEST_F(WebPageTest, MessageBoxScriptCases) {
    server.page("/focused", "<html><body><textarea id=a style='width:200px;height:40px' autofocus></textarea>"
                            "<script>document.getElementById('a').focus()</script></body></html>");
    server.page("/two", "<html><body><textarea id=a style='width:200px;height:40px'></textarea>"
                        "<div id=b contenteditable='' style='width:200px;height:40px'></div></body></html>");
    server.page("/none", "<html><body><p>nothing to type in</p><textarea style='width:20px;height:40px'></textarea>"
                         "</body></html>");
    auto focused = open(QStringLiteral("/focused"));
    EXPECT_EQ(evaluate(*focused, WebTab::messageBoxScript()), QVariant(true));
    auto two = open(QStringLiteral("/two"));
    EXPECT_EQ(evaluate(*two, WebTab::messageBoxScript()), QVariant(true));
    // Asks the page itself where the focus went, since the script's true does not say which of the
    // two boxes it chose.
    EXPECT_EQ(evaluate(*two, QStringLiteral("document.activeElement.id")), QVariant(QStringLiteral("b")));
    auto none = open(QStringLiteral("/none"));
    EXPECT_EQ(evaluate(*none, WebTab::messageBoxScript()), QVariant(false));
}

// The message-box script's answer to focusMessageBox(), once it came.
struct Answer {
    // Separate from the value, because a page that is gone answers with an invalid value, and that
    // has to differ from no answer yet.
    bool came = false;
    QVariant value;
    std::function<void(const QVariant&)> receiver() {
        // The returned function holds a pointer to this object, so the Answer must stay in place
        // until the answer has come. A second call is reported as a failure.
        return [this](const QVariant& result) {
            EXPECT_FALSE(came) << "answered twice";
            came = true;
            value = result;
        };
    }
};

TEST_F(WebPageTest, DeliveredTextAndImagesArePastedIntoTheMessageBox) {
    // A chat page: its message box shows what was pasted, text or the types of pasted files.
    server.page("/chat",
                "<html><body><p>chat</p>"
                "<div id=box contenteditable='' style='width:400px;height:60px'></div>"
                "<script>document.getElementById('box').addEventListener('paste', function (e) {"
                "  var files = Array.prototype.map.call(e.clipboardData.files, function (f) { return f.type; });"
                "  if (files.length > 0) document.title = 'files: ' + files.join(' ');"
                "});</script></body></html>");
    auto tab = open(QStringLiteral("/chat"));
    // The calls below go through the base class, the view of a tab that knows nothing of its being
    // a WebTab.
    WebTabBase& page = *tab;

    QGuiApplication::clipboard()->setText(QStringLiteral("Recognised line one\nline two"));
    Answer answer;
    // The focus has to be in the box before paste() is called, because a paste goes to whatever
    // has the focus in the page. The answer is the sign that this point is reached.
    page.focusMessageBox(answer.receiver());
    ASSERT_TRUE(waitUntil([&] { return answer.came; })) << "the page never answered";
    EXPECT_EQ(answer.value, QVariant(true));
    EXPECT_EQ(evaluate(*tab, QStringLiteral("document.activeElement.id")), QVariant(QStringLiteral("box")));
    ASSERT_TRUE(page.paste());
    EXPECT_TRUE(waitUntil([&] {
        // Looks for the second line, so a paste that stopped at the line break would not pass.
        return evaluate(*tab, QStringLiteral("document.getElementById('box').innerText"))
            .toString()
            .contains(QStringLiteral("line two"));
    })) << "the text never reached the message box";

    QImage screenshot(64, 48, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    screenshot.fill(Qt::darkCyan);
    // Replaces the text on the clipboard, so the page now finds a file in its paste event and puts
    // the file's type into its title.
    QGuiApplication::clipboard()->setImage(screenshot);
    Answer again;
    // Focusing again while the box already has the focus must still answer true, or a second
    // delivery to the same page would be given up.
    page.focusMessageBox(again.receiver());
    ASSERT_TRUE(waitUntil([&] { return again.came; }));
    EXPECT_EQ(again.value, QVariant(true)) << "the box already has the focus";
    ASSERT_TRUE(page.paste());
    // The prefix is enough: which image type the page is offered does not matter here.
    EXPECT_TRUE(waitUntil([&] { return tab->title().startsWith(QStringLiteral("files: image/")); }))
        << "the screenshot never reached the message box: " << tab->title().toStdString();
}

TEST_F(WebPageTest, APageWithoutAMessageBoxOrGoneAnswersNoFocus) {
    server.page("/plain", "<html><body><p>nothing to type in</p></body></html>");
    auto tab = open(QStringLiteral("/plain"));
    Answer none;
    tab->focusMessageBox(none.receiver());
    ASSERT_TRUE(waitUntil([&] { return none.came; }));
    // A valid false: the page is there and has looked, but found no box.
    EXPECT_EQ(none.value, QVariant(false));

    Answer gone;
    tab->focusMessageBox(gone.receiver());
    // Destroyed before any event is processed, so the page had no chance to answer. The checks
    // below expect the tab's end itself to have delivered the answer, and an invalid one, so that
    // it is not mistaken for a page without a box.
    tab.reset();
    EXPECT_TRUE(gone.came) << "a page closed before it answered must still end the wait";
    EXPECT_FALSE(gone.value.isValid());
}

TEST_F(WebPageTest, KeysThePageLeavesReachTheKeyEquivalents) {
    // The page records every key it sees and keeps Ctrl+L for itself.
    server.page("/keys",
                "<html><body><input id=field style='width:300px'><script>"
                "document.getElementById('field').focus();"
                "document.addEventListener('keydown', function (e) {"
                "  if (e.ctrlKey && e.keyCode === 76) { e.preventDefault(); document.title = 'page took Ctrl+L'; }"
                "  else document.title = 'saw ' + e.keyCode;"
                "});</script></body></html>");
    QList<QKeyCombination> offered;
    // Records each key the page leaves unhandled. Returning true says the key was used, so it goes
    // no further.
    configuration.setKeyEquivalents([&offered](QKeyCombination keys) {
        offered.append(keys);
        return true;
    });
    auto tab = open(QStringLiteral("/keys"));
    // The window has to be active before an item inside it can hold the active focus that is
    // waited for below.
    window.requestActivate();
    tab->focusPage();
    ASSERT_TRUE(waitUntil([&] { return tab->webView()->hasActiveFocus(); })) << "the page never took the focus";
    // Chromium drops input until the page's view is ready for it: keys go until the page saw one.
    ASSERT_TRUE(waitUntil([&] {
        // The condition sends a key each time it is tested, so Ctrl+[ may be offered any number of
        // times. The checks that follow therefore ask whether it is in the list and not how often.
        QTest::keyClick(&window, Qt::Key_BracketLeft, Qt::ControlModifier);
        return tab->title().startsWith(QStringLiteral("saw"));
    })) << "the page never saw a key";
    const auto back = QKeyCombination(Qt::ControlModifier, Qt::Key_BracketLeft);
    const auto forward = QKeyCombination(Qt::ControlModifier, Qt::Key_BracketRight);
    EXPECT_TRUE(waitUntil([&] { return offered.contains(back); })) << "Ctrl+[ never left the page";
    // The page handles keys in order: once a later key has come back, every earlier one has.
    const auto offeredAfter = [&](QKeyCombination keys) {
        // The list has to have grown as well as end in the expected key, or an entry left by an
        // earlier press would satisfy the wait at once.
        const qsizetype before = offered.size();
        QTest::keyClick(&window, keys.key(), keys.keyboardModifiers());
        return waitUntil([&] { return offered.size() > before && offered.last() == keys; });
    };
    ASSERT_TRUE(offeredAfter(forward)) << "Ctrl+] never left the page";
    for (const QKeyCombination& keys : offered) {
        EXPECT_TRUE(keys == back || keys == forward) << "offered: " << keys.toCombined();
    }

    // Marks the place in the list from which the next keys are judged.
    const qsizetype before = offered.size();
    // The page calls preventDefault() for this key, which keeps it from being offered.
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return tab->title() == QStringLiteral("page took Ctrl+L"); }));
    // X is key code 88. The page sees it and does not prevent it, yet a key without a modifier
    // must not be offered either.
    QTest::keyClick(&window, Qt::Key_X);
    ASSERT_TRUE(waitUntil([&] { return tab->title() == QStringLiteral("saw 88"); }));
    // Ctrl+] closes the sequence: once it is back, Ctrl+L and X would have been offered too if
    // they were going to be. The list from the mark on must then hold this one key and nothing
    // else.
    ASSERT_TRUE(offeredAfter(forward));
    EXPECT_EQ(offered.mid(before), QList<QKeyCombination>{forward})
        << "the page's own Ctrl+L or a plain key was offered";
}

TEST_F(WebPageTest, ALinkToANewWindowClickedOpensItsPageInANewTab) {
    // The link covers the whole 800 by 600 window and the body has no margin, so a click anywhere
    // inside hits it.
    server.page("/links", "<html><body style='margin:0' onmousemove=\"document.title='pointer'\">"
                          "<a href='/other' target='_blank' style='display:block;width:800px;height:600px'>open</a>"
                          "</body></html>");
    server.page("/other", "<html><head><title>Other</title></head><body>other</body></html>");
    auto tab = open(QStringLiteral("/links"));
    std::unique_ptr<WebTab> opened;
    QObject::connect(tab.get(), &WebTab::windowOpened, [&](WebTab* other) {
        // Takes ownership of the new tab and puts its view into the window. If a late click opens
        // another tab, this destroys the one before.
        opened.reset(other);
        show(*other);
    });
    // Chromium drops input until the page's view is ready for it: the pointer moves until the
    // page has seen it, then clicks.
    int step = 0;
    ASSERT_TRUE(waitUntil([&] {
        // The pointer alternates between x = 400 and 401, because a move to the place where it
        // already is would be no movement to the page.
        QTest::mouseMove(&window, QPoint(400 + (step++ % 2), 300));
        return tab->title() == QStringLiteral("pointer");
    })) << "the page never saw the pointer";
    // Seeing the pointer is not yet taking clicks on a loaded machine: a click that came too
    // early is dropped without a trace. Click again after a while without a new tab (a late
    // first click may still open one more: the newest is checked).
    ASSERT_TRUE(waitUntil([&] {
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
        // Each click gets up to two seconds to bring a tab before the outer wait clicks again.
        return waitUntil([&] { return opened != nullptr; }, 2000);
    })) << "no new tab for the clicked link";
    // The pointer is read anew on every test, so a tab that replaced the first one is followed.
    EXPECT_TRUE(waitUntil([&] { return opened->title() == QStringLiteral("Other"); }));
    EXPECT_EQ(opened->url(), server.url(QStringLiteral("/other")));
}

TEST_F(WebPageTest, AScriptOpensNoWindowWithoutAClick) {
    server.page("/quiet", "<html><body>quiet</body></html>");
    auto tab = open(QStringLiteral("/quiet"));
    int opened = 0;
    QObject::connect(tab.get(), &WebTab::windowOpened, [&opened](WebTab* other) {
        ++opened;
        // Deleted later and not here, because the tab that emits the signal is still in the middle
        // of handing this one over.
        other->deleteLater();
    });
    // Compared with null inside the page, since a window object could not be passed back as a
    // value. A refused window.open() returns null.
    EXPECT_EQ(evaluate(*tab, QStringLiteral("window.open('/popup') === null")), QVariant(true));
    // One more round trip to the page before the count is read, which also shows that the page was
    // left as it was.
    EXPECT_EQ(evaluate(*tab, QStringLiteral("document.title")), QVariant(QString()));
    EXPECT_EQ(opened, 0);
}

TEST_F(WebPageTest, APageClosingItsWindowClosesItsTab) {
    server.page("/closing", "<html><body>bye</body></html>");
    auto tab = open(QStringLiteral("/closing"));
    bool closed = false;
    QObject::connect(tab.get(), &WebTab::closeRequested, [&closed] { closed = true; });
    // Sent without a receiver: what counts is the request to close, not an answer from a page that
    // is closing.
    tab->evaluate(QStringLiteral("window.close()"));
    EXPECT_TRUE(waitUntil([&closed] { return closed; })) << "the page's window.close() did not ask to close the tab";
}

TEST_F(WebPageTest, ConfirmationsAnswerTheButtonChosen) {
    server.page("/ask", "<html><body>ask</body></html>");
    auto tab = open(QStringLiteral("/ask"));
    struct Case {
        const char* button;
        const char* answer;
    };
    // The two answers differ, so the title left by the first round cannot satisfy the second.
    for (const Case& c : {Case{"Cancel", "false"}, Case{"OK", "true"}}) {
        // confirm() holds up the page's script until it is answered. Behind a timer it starts only
        // after the evaluated script has returned, and the answer comes back through the page's
        // title.
        tab->evaluate(QStringLiteral("setTimeout(function () { document.title = String(confirm('Sure?')); }, 0)"));
        ASSERT_TRUE(waitUntil([] { return pageDialog() != nullptr; })) << "no confirmation shown";
        QMessageBox* box = pageDialog();
        // The heading is the host alone; the server's port is not shown.
        EXPECT_EQ(box->text(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(box->informativeText(), QStringLiteral("Sure?"));
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QPushButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            // The whole label has to match, so a button text with a shortcut mark such as "&OK"
            // would not be found.
            if (button->text() == QString::fromLatin1(c.button)) {
                chosen = qobject_cast<QPushButton*>(button);
            }
        }
        ASSERT_NE(chosen, nullptr) << c.button;
        chosen->click();
        // The title changes only after confirm() has returned to the page, so this proves that the
        // choice arrived there.
        EXPECT_TRUE(waitUntil([&] { return tab->title() == QString::fromLatin1(c.answer); })) << c.button;
    }
}

TEST_F(WebPageTest, FailedLoadsShowASentenceAndAnAbortedLoadStaysSilent) {
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Closing the server again leaves a number on which
    // nobody listens, so a connection to it is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 refusedPort = closed.serverPort();
    closed.close();
    // The tab only needs to have been somewhere before the failing load.
    auto tab = open(QStringLiteral("/start"));
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1/again").arg(refusedPort));
    tab->load(refused.toString());
    EXPECT_TRUE(waitUntil([&] { return tab->hasError(); }));
    EXPECT_EQ(tab->errorMessage(), QStringLiteral("Could not connect to the server."));
    EXPECT_TRUE(waitUntil([&] { return !tab->isLoading(); }));
    EXPECT_EQ(tab->url(), refused) << "the address field shows the page before";
    // Try Again asks the failed address again.
    QTcpServer again;
    // Another process may have taken the port meanwhile. The test then leaves out this part
    // instead of failing for a reason outside the program.
    if (again.listen(QHostAddress::LocalHost, refusedPort)) {
        tab->reload();
        EXPECT_FALSE(tab->hasError());
        // The events processed while waiting may already have accepted the connection, which
        // waitForNewConnection() would then not report. The pending ones are asked for first, and
        // the zero timeout keeps the test from blocking the page.
        EXPECT_TRUE(waitUntil([&] { return again.hasPendingConnections() || again.waitForNewConnection(0); }))
            << "Try Again did not ask the failed address";
        // This server accepts the connection but sends no reply, so the load would not end by
        // itself.
        tab->stopLoading();
        EXPECT_TRUE(waitUntil([&] { return !tab->isLoading(); }));
    }

    // A server that never answers: the load is stopped while it waits.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    tab->load(QStringLiteral("http://127.0.0.1:%1/hang").arg(silent.serverPort()));
    // The new load has to clear the earlier state at once. The connection awaited next shows that
    // the request is really under way when it is stopped.
    EXPECT_FALSE(tab->hasError());
    ASSERT_TRUE(waitUntil([&] { return silent.hasPendingConnections() || silent.waitForNewConnection(0); }));
    tab->stopLoading();
    EXPECT_TRUE(waitUntil([&] { return !tab->isLoading(); }));
    // A normal load after the stopped one shows that the tab still works and that no message of
    // the stopped load appears over the new page.
    tab->load(QStringLiteral("http://127.0.0.1:%1/start").arg(server.port()));
    EXPECT_TRUE(waitForLoad(*tab));
    EXPECT_FALSE(tab->hasError()) << tab->errorMessage().toStdString();
}

TEST_F(WebPageTest, DownloadsAreRefused) {
    server.page("/page", "<html><head><title>Page</title></head><body>page</body></html>");
    // The Content-Disposition header makes the answer a download and not a page to show.
    server.route("/file.bin", {200,
                               "application/octet-stream",
                               QByteArray(4096, 'x'),
                               {{"Content-Disposition", "attachment; filename=\"file.bin\""}}});
    auto tab = open(QStringLiteral("/page"));
    // Forgets the requests made for the first page, so that the list shows what the next load asks
    // for.
    server.clearRequests();
    // Attached before the load, because the notice may come at any moment after it.
    QSignalSpy notices(&configuration, &WebConfiguration::noticeWanted);
    tab->load(server.url(QStringLiteral("/file.bin")).toString());
    ASSERT_TRUE(waitUntil([&] { return server.requests().contains("/file.bin"); })) << "the file was never asked for";
    EXPECT_TRUE(waitUntil([&] { return !tab->isLoading(); }));
    EXPECT_FALSE(tab->hasError()) << tab->errorMessage().toStdString();
    // A refused download must leave the page before it in place and working.
    EXPECT_EQ(evaluate(*tab, QStringLiteral("document.title")), QVariant(QStringLiteral("Page")));
    // Searches the whole private home with all its folders. The star also catches an unfinished
    // download, whose name has something added at the end.
    QDirIterator files(g_home->folder().path(), {QStringLiteral("file.bin*")}, QDir::Files,
                       QDirIterator::Subdirectories);
    // next() runs only when the check has failed, because the text after << is built for a failure
    // alone. An iterator with nothing left is therefore never advanced.
    EXPECT_FALSE(files.hasNext()) << "written: " << files.next().toStdString();
    ASSERT_TRUE(waitUntil([&] { return notices.count() > 0; })) << "the user was not told";
    EXPECT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.at(0).at(1).toString(), QStringLiteral("“file.bin” wasn’t saved: Quib doesn’t download files."));
}

// The pid of the process that renders the tab's page (0 while it has none).
qint64 pageProcess(WebTab& tab) { return tab.webView()->property("renderProcessPid").toLongLong(); }

TEST_F(WebPageTest, APageWhoseProcessDiesShowsTheFailureAndReloads) {
    server.page("/alive", "<html><head><title>Alive</title></head><body>alive</body></html>");
    const auto address = [&](const char* host) {
        return QUrl(QStringLiteral("http://%1:%2/alive").arg(QLatin1String(host)).arg(server.port()));
    };
    // Shown in its view; hidden after its view went (another tab was shown); and shown in the
    // content of the compact overlay, which is not visible.
    WebTab shown(address("127.0.0.1"), configuration);
    WebTab hidden(address("localhost"), configuration);
    WebTab compact(address("127.0.0.1"), configuration);
    auto shownView = viewOf(shown);
    {
        // This view goes at the end of the block while its tab lives on, which leaves a loaded
        // page that no view shows.
        auto hiddenView = viewOf(hidden);
        ASSERT_TRUE(waitForLoad(hidden));
    }
    // Declared before the view placed inside it, so that it is destroyed after that view.
    QQuickItem compactContent(window.contentItem());
    // An item inside an invisible one is not visible either, whatever its own setting, so the
    // compact page loads without being shown.
    compactContent.setVisible(false);
    auto compactView = viewOf(compact, &compactContent);
    for (WebTab* tab : {&shown, &hidden, &compact}) {
        ASSERT_TRUE(waitForLoad(*tab));
        ASSERT_TRUE(waitUntil([&] { return pageProcess(*tab) > 0; }));
    }
    // The set drops equal numbers, so three entries mean three processes. If two tabs shared one,
    // killing it would take down a page whose turn has not come.
    ASSERT_EQ(QSet<qint64>({pageProcess(shown), pageProcess(hidden), pageProcess(compact)}).size(), 3)
        << "the pages share a process";

    for (WebTab* tab : {&hidden, &compact, &shown}) {
        // The numbers were checked to be above 0, which matters here: kill() with pid 0 would send
        // the signal to the test's own process group. SIGKILL cannot be caught, so the page's
        // process has no chance to report its end itself.
        ASSERT_EQ(::kill(static_cast<pid_t>(pageProcess(*tab)), SIGKILL), 0);
        EXPECT_TRUE(waitUntil([&] { return tab->hasError(); })) << "no word of the page's end";
        EXPECT_FALSE(tab->isLoading());
        EXPECT_EQ(tab->errorMessage(), QStringLiteral("This page stopped working."));
    }

    // Try Again brings each page back, the hidden one once it is shown again.
    auto hiddenAgain = viewOf(hidden);
    compactContent.setVisible(true);
    for (WebTab* tab : {&shown, &hidden, &compact}) {
        tab->reload();
        EXPECT_FALSE(tab->hasError());
        EXPECT_TRUE(waitUntil([&] {
            // The loading state is tested first, so no script is sent while the page is on its
            // way. The script allows for a document that has no body yet.
            return !tab->isLoading() &&
                   evaluate(*tab, QStringLiteral("document.body ? document.body.textContent : ''")) ==
                       QVariant(QStringLiteral("alive"));
        })) << tab->address().toStdString();
        EXPECT_FALSE(tab->hasError()) << tab->errorMessage().toStdString();
    }
}

// Waits `ms` and answers whether `condition` held at some point meanwhile.
bool happensWithin(int ms, const std::function<bool()>& condition) { return waitUntil(condition, ms); }

TEST_F(WebPageTest, PagesReachNoAddressButTheWebs) {
    const QString probe = QStringLiteral("qrc:/probe/frame.html");
    // Without this file each refusal below would succeed for the wrong reason, because there would
    // be nothing to load.
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/probe/frame.html")));
    // A page that loads the program's files as a script and a frame, next to a frame of its
    // own site that reports in; a link to them, followed by script.
    server.page("/web-frame", "<html><body><script>parent.postMessage('web frame ran', '*')</script></body></html>");
    server.page("/hostile",
                "<html><head><title>Hostile</title></head><body>"
                "<script>var seen = []; window.addEventListener('message', function (e) { seen.push(e.data); });"
                "var scriptResult = 'pending';</script>"
                "<script src='qrc:/probe/probe.js' onload=\"scriptResult = 'loaded'\" "
                "onerror=\"scriptResult = 'refused'\"></script>"
                "<iframe src='qrc:/probe/frame.html'></iframe><iframe src='/web-frame'></iframe>"
                "<a id=link href='qrc:/probe/frame.html'>files</a></body></html>");
    auto tab = open(QStringLiteral("/hostile"));
    // The script tag holds up the page's load until it has either run or failed, so the result is
    // settled when open() returns.
    EXPECT_EQ(evaluate(*tab, QStringLiteral("scriptResult")), QVariant(QStringLiteral("refused")));
    // The counter-check: a frame of the page's own site gets its message through, so the silence
    // of the other frame means that it was kept out and not that messages do not work.
    ASSERT_TRUE(waitUntil([&] {
        return evaluate(*tab, QStringLiteral("seen.indexOf('web frame ran') >= 0")) == QVariant(true);
    })) << "the page's own frame never reported";
    EXPECT_FALSE(happensWithin(1500, [&] {
        return evaluate(*tab, QStringLiteral("seen.indexOf('qrc ran') >= 0")) == QVariant(true);
    })) << "a frame showed the program's files";
    EXPECT_EQ(tab->title(), QStringLiteral("Hostile")) << "the script from the program's files ran";

    // Goes through the link by script and then, further down, through location.href, since a page
    // can start a navigation either way.
    tab->evaluate(QStringLiteral("document.getElementById('link').click()"));
    EXPECT_FALSE(happensWithin(1500, [&] { return tab->url() != server.url(QStringLiteral("/hostile")); }))
        << "the link led to " << tab->currentURL().toString().toStdString();
    tab->evaluate(QStringLiteral("location.href = 'qrc:/probe/frame.html'"));
    EXPECT_FALSE(happensWithin(1500, [&] { return tab->title() == QStringLiteral("qrc ran"); }));

    // Typed, it is no address of the program's files either.
    tab->load(probe);
    EXPECT_TRUE(waitUntil([&] { return !tab->isLoading(); }));
    EXPECT_NE(tab->currentURL().scheme(), QStringLiteral("qrc"));
    EXPECT_FALSE(happensWithin(1000, [&] { return tab->title() == QStringLiteral("qrc ran"); }));
}

TEST_F(WebPageTest, TheShownPageGetsWhatIsTypedAlsoAfterItsDialog) {
    server.page("/typing", "<html><body><input id=field><script>document.getElementById('field').focus();"
                           "document.addEventListener('keydown', function (e) { document.title = 'typed ' + e.key; });"
                           "</script></body></html>");
    int wanted = 0;
    // The real callback would give the overlay the keyboard; here it only counts how often it was
    // asked to.
    configuration.setKeyboardWanted([&wanted] { ++wanted; });
    // Made without open(), because WebTabView is to show the tab here, and the focus it gives the
    // page is what the test looks at.
    auto tab = std::make_unique<WebTab>(server.url(QStringLiteral("/typing")), configuration);
    ASSERT_NE(tab->webView(), nullptr);
    EXPECT_TRUE(tab->webView()->property("takesKeyboardOnPress").toBool())
        << "a press on the page must give the overlay the keyboard";
    // The tab's view shows it, as the tab screen does when a page is opened.
    auto view = viewOf(*tab);
    ASSERT_NE(view, nullptr);
    window.requestActivate();
    ASSERT_TRUE(waitForLoad(*tab));
    // Nobody has called focusPage(): showing the tab and loading its page must be enough for
    // typing to reach it.
    EXPECT_TRUE(tab->webView()->hasActiveFocus()) << "the shown page has no focus";
    // Chromium drops input until the page's view is ready for it: keys go until the page saw one.
    const auto typedReachesThePage = [&](Qt::Key key, const char* seen) {
        // Repeats the key until the page reports it. Extra letters in the field do no harm,
        // because the title names only the last key.
        return waitUntil([&] {
            QTest::keyClick(&window, key);
            return tab->title() == QString::fromLatin1(seen);
        });
    };
    EXPECT_TRUE(typedReachesThePage(Qt::Key_X, "typed x"));

    // Behind a timer for the same reason as the confirmation: the alert would otherwise hold up
    // the script that opens it.
    tab->evaluate(QStringLiteral("setTimeout(function () { alert('Hello'); }, 0)"));
    ASSERT_TRUE(waitUntil([] { return pageDialog() != nullptr; })) << "no alert shown";
    QMessageBox* alert = pageDialog();
    // Moves the keyboard to the dialog, so that its return to the page afterwards is a real
    // change.
    alert->activateWindow();
    ASSERT_FALSE(alert->buttons().isEmpty());
    alert->buttons().first()->click();
    EXPECT_TRUE(waitUntil([&] { return wanted == 1; })) << "the overlay was not asked to take the keyboard back";
    EXPECT_TRUE(waitUntil([&] { return tab->webView()->hasActiveFocus(); }));
    // Since the callback only counts, nobody has made the window active again, and the test does
    // it before it types.
    window.requestActivate();
    // A different key from the first round, because the title "typed x" is still there and would
    // match at once.
    EXPECT_TRUE(typedReachesThePage(Qt::Key_Y, "typed y"));
}

TEST_F(WebPageTest, FindInPageFromTheEditMenuKeys) {
    server.page("/fruit", "<html><body><p>apple banana apple cherry apple</p></body></html>");
    // The page leaves Ctrl+F, Ctrl+G and Ctrl+Shift+G to the main menu's keys.
    KeyEquivalents keys;
    MainMenu::Application application{[] {}, [] {}};
    // Only the menu items meant for the focused view are registered, each with all its keys. The
    // page is thus tested with the menu's real key assignments and not with a copy of them.
    for (const MainMenu::Item& item : MainMenu::items()) {
        if (item.target == MainMenu::Target::FocusedView) {
            for (const QKeyCombination combination : item.keys) {
                // The method is copied into the function, which is called long after the loop has
                // moved on.
                keys.add(combination, [method = item.method] { MainMenu::sendToFocusedView(method); });
            }
        }
    }
    configuration.setKeyEquivalents([&keys](QKeyCombination combination) { return keys.perform(combination); });
    auto tab = std::make_unique<WebTab>(server.url(QStringLiteral("/fruit")), configuration);
    auto view = viewOf(*tab);
    ASSERT_NE(view, nullptr);
    window.requestActivate();
    ASSERT_TRUE(waitForLoad(*tab));
    // Found by object name, so findBar and findField have to keep these names in the QML view.
    auto* findBar = view->findChild<QQuickItem*>(QStringLiteral("findBar"));
    ASSERT_NE(findBar, nullptr);
    EXPECT_FALSE(findBar->isVisible());
    ASSERT_TRUE(waitUntil([&] {
        // Pressed again on each test until the bar is visible, since the first presses may come
        // before the page takes input.
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        return findBar->isVisible();
    })) << "Ctrl+F on the page showed no find bar";
    auto* field = view->findChild<QQuickItem*>(QStringLiteral("findField"));
    ASSERT_NE(field, nullptr);
    // The bar has to take the focus when it opens, or the letters typed next would go to the page.
    EXPECT_TRUE(field->hasActiveFocus());
    for (const char c : QByteArray("apple")) {
        QTest::keyClick(&window, c);
    }
    EXPECT_EQ(tab->findText(), QStringLiteral("apple"));
    // The page holds "apple" three times, and the first match becomes the active one without a
    // further key.
    EXPECT_TRUE(waitUntil([&] { return tab->findMatches() == 3 && tab->findActiveMatch() == 1; }))
        << tab->findMatches() << " matches, at " << tab->findActiveMatch();
    // The find field has the focus now, so this also shows that the menu's keys work from there.
    // The active match goes from 1 to 2 with Ctrl+G, to 3 with Return and back to 2 with
    // Ctrl+Shift+G.
    QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return tab->findActiveMatch() == 2; }));
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return tab->findActiveMatch() == 3; }));
    QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(waitUntil([&] { return tab->findActiveMatch() == 2; }));
    // Escape has to do three things: hide the bar, give the page its focus back and drop the
    // matches, so that the count returns to 0.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(findBar->isVisible());
    EXPECT_TRUE(waitUntil([&] { return tab->webView()->hasActiveFocus(); })) << "the page did not get the keyboard back";
    EXPECT_EQ(tab->findMatches(), 0);
}

TEST_F(WebPageTest, TheProfileKeepsItsDataInTheDataFolder) {
    // max-age makes this a cookie that is to be kept; without an expiry it would last only for the
    // session and need not be stored.
    server.page("/cookie", "<html><body><script>document.cookie = 'kept=1; max-age=3600'; "
                           "localStorage.setItem('kept', '1');</script></body></html>");
    auto tab = open(QStringLiteral("/cookie"));
    // Reading the value back shows that the page's script ran before its files are looked for.
    EXPECT_EQ(evaluate(*tab, QStringLiteral("localStorage.getItem('kept')")), QVariant(QStringLiteral("1")));
    // The engine writes to disk in its own time, so the files are waited for.
    EXPECT_TRUE(waitUntil([] {
        return QDir(g_home->path("data/Mosk/Web")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size() > 0;
    })) << "nothing stored in the profile's folder";
}

// Clearing the website data: the cookies go at once (a reloaded page has none), the sites'
// storage when the configuration is made again on the same folders (the next start), while the
// cookies kept since then stay.
TEST_F(WebPageTest, ClearedCookiesGoAtOnceAndSiteStorageAtTheNextStart) {
    server.page("/site", "<html><body><script>document.cookie = 'kept=1; max-age=3600'; "
                         "localStorage.setItem('kept', '1');</script></body></html>");
    // A page that sets nothing. Loading /site again after the clearing would run its script and
    // put the cookie back.
    server.page("/read", "<html><body>read</body></html>");
    auto tab = open(QStringLiteral("/site"));
    ASSERT_EQ(evaluate(*tab, QStringLiteral("localStorage.getItem('kept')")), QVariant(QStringLiteral("1")));
    const QString storage = g_home->path("data/Mosk/Web");
    // The storage has to be on disk before it is cleared, or its absence later would prove
    // nothing.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(storage + QStringLiteral("/Local Storage")); }))
        << "the page's storage never reached the profile's folder";

    QString error;
    ASSERT_TRUE(configuration.clearWebsiteData(&error)) << error.toStdString();
    tab->load(server.url(QStringLiteral("/read")).toString());
    ASSERT_TRUE(waitForLoad(*tab));
    EXPECT_TRUE(waitUntil([&] { return evaluate(*tab, QStringLiteral("document.cookie")).toString().isEmpty(); }))
        << "the cookie is still there";

    // The marker lies next to the folder and not in it: the folder's name with ".remove" added.
    ASSERT_TRUE(QFileInfo::exists(storage + QStringLiteral(".remove"))) << "nothing marked for the next start";

    // The next start is another process, once this engine has stopped writing to the folder. It
    // runs here on a copy of the folder and its marker as this run leaves them: the live engine
    // would fill the original again while it is being emptied.
    const QString next = g_home->path("data/Mosk/WebNextStart");
    // Hidden entries are included and all subfolders visited, so that the copy is complete.
    QDirIterator entries(storage, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString from = entries.next();
        // The rest of the path keeps its leading slash: the folder's "/Local Storage" becomes the
        // same name below the new folder.
        const QString to = next + from.mid(storage.size());
        if (entries.fileInfo().isDir()) {
            QDir().mkpath(to);
        } else {
            // A file directly in the folder may come before any subfolder, when the new folder
            // does not exist yet, and QFile::copy() creates no folders.
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(from, to);  // a file the engine removes meanwhile is not needed
        }
    }
    // The marker is found by the folder's name, so the copy has to be named after the new folder.
    ASSERT_TRUE(QFile::copy(storage + QStringLiteral(".remove"), next + QStringLiteral(".remove")));
    // Makes sure the storage was really copied, since the check for its removal would otherwise
    // pass with nothing to remove.
    ASSERT_TRUE(QFileInfo::exists(next + QStringLiteral("/Local Storage")));

    // Constructing the configuration is the whole start: the storage must be gone before an engine
    // or a profile could open it.
    WebConfiguration nextStart(next, g_home->path("cache/Mosk/WebNextStart"));
    EXPECT_FALSE(QFileInfo::exists(next + QStringLiteral("/Local Storage")));
    // The marker has to go as well, or every later start would empty the folder again.
    EXPECT_FALSE(QFileInfo::exists(next + QStringLiteral(".remove")));
}

}  // namespace
}  // namespace mosk

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests runs none of them, so it needs neither a private home nor an X server and
    // also works where Xvfb cannot start.
    if (testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    // Declared first and so destroyed last, after the application and the X server that may still
    // use files in it.
    mosk::test::PrivateHome home;
    mosk::g_home = &home;
    mosk::test::XvfbSession session;
    if (!session.isRunning()) {
        std::fprintf(stderr, "no private X server: %s\n", session.error().c_str());
        return 1;
    }
    // The display has to be chosen before the application is constructed, because Qt connects to
    // it there. The same holds for the platform name set next.
    session.makeDefault();
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Draws without a graphics card. Qt takes this setting only before the first Quick window is
    // made, and each fixture makes one.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The web engine's process-wide setup has to be done before the application object exists.
    mosk::WebConfiguration::prepareProcess();
    // Constructed after the session and so destroyed before it, while the X server is still
    // running.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
