// Web pages in Qt WebEngine under a private Xvfb, against a loopback HTTP server.
#include "LoopbackHttpServer.h"
#include "PageDialogs.h"
#include "QtPrinters.h"
#include "QtTestEnvironment.h"
#include "WebConfiguration.h"
#include "WebTab.h"
#include "XvfbSession.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QMessageBox>
#include <QPushButton>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Mosk_WebPlugin)

namespace mosk {
namespace {

mosk::test::PrivateHome* g_home = nullptr;

// Processes events until `condition` holds; false when `timeoutMs` passed first.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class WebPageTest : public ::testing::Test {
protected:
    WebPageTest() : configuration(g_home->path("data/Mosk/Web"), g_home->path("cache/Mosk/Web")) {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        configuration.setEngine(&engine);
        window.resize(800, 600);
        window.show();
    }

    // A tab on `path` of the server, shown in the window, loaded.
    std::unique_ptr<WebTab> open(const QString& path) {
        auto tab = std::make_unique<WebTab>(server.url(path), configuration);
        show(*tab);
        waitForLoad(*tab);
        return tab;
    }
    void show(WebTab& tab) {
        if (tab.webView() == nullptr) {
            return;
        }
        tab.webView()->setParentItem(window.contentItem());
        tab.webView()->setSize(QSizeF(window.width(), window.height()));
    }
    bool waitForLoad(WebTab& tab) {
        return waitUntil([&tab] { return !tab.isLoading() && tab.progress() >= 1.0; });
    }
    // The result of `script` in the tab's page.
    QVariant evaluate(WebTab& tab, const QString& script) {
        QVariant result;
        bool done = false;
        tab.evaluate(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(waitUntil([&done] { return done; })) << "the script gave no result: " << script.toStdString();
        return result;
    }
    static QMessageBox* pageDialog() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
                return box;
            }
        }
        return nullptr;
    }

    test::LoopbackHttpServer server;
    QQmlEngine engine;
    QQuickWindow window;
    WebConfiguration configuration;
};

TEST_F(WebPageTest, AProfilePreparedAheadServesThePages) {
    configuration.prepare();
    EXPECT_FALSE(configuration.hasProfile()) << "the profile is made on a later turn, not in the caller's";
    ASSERT_TRUE(waitUntil([&] { return configuration.hasProfile(); })) << "the prepared profile never came";
    EXPECT_FALSE(configuration.isPreparing());
    QObject* prepared = configuration.profile();
    configuration.prepare();
    EXPECT_FALSE(configuration.isPreparing()) << "nothing more to prepare";
    server.page("/prepared", "<html><head><title>Prepared</title></head><body>ready</body></html>");
    auto tab = open(QStringLiteral("/prepared"));
    EXPECT_EQ(tab->title(), QStringLiteral("Prepared"));
    EXPECT_EQ(configuration.profile(), prepared);
}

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
        const QByteArray path = "/icons" + QByteArray::number(n++);
        server.page(path, QByteArray("<html><head>") + c.links + "</head><body>icons</body></html>");
        auto tab = open(QString::fromLatin1(path));
        ASSERT_NE(tab->webView(), nullptr);
        const QUrl expected = QByteArray(c.expected).isEmpty() ? QUrl() : server.url(QString::fromLatin1(c.expected));
        EXPECT_TRUE(waitUntil([&] { return tab->iconURL() == expected; }, 5000))
            << c.links << " gave " << tab->iconURL().toString().toStdString();
    }
}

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
    EXPECT_EQ(evaluate(*two, QStringLiteral("document.activeElement.id")), QVariant(QStringLiteral("b")));
    auto none = open(QStringLiteral("/none"));
    EXPECT_EQ(evaluate(*none, WebTab::messageBoxScript()), QVariant(false));
}

// The message-box script's answer to focusMessageBox(), once it came.
struct Answer {
    bool came = false;
    QVariant value;
    std::function<void(const QVariant&)> receiver() {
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
    WebTabBase& page = *tab;

    QGuiApplication::clipboard()->setText(QStringLiteral("Recognised line one\nline two"));
    Answer answer;
    page.focusMessageBox(answer.receiver());
    ASSERT_TRUE(waitUntil([&] { return answer.came; })) << "the page never answered";
    EXPECT_EQ(answer.value, QVariant(true));
    EXPECT_EQ(evaluate(*tab, QStringLiteral("document.activeElement.id")), QVariant(QStringLiteral("box")));
    ASSERT_TRUE(page.paste());
    EXPECT_TRUE(waitUntil([&] {
        return evaluate(*tab, QStringLiteral("document.getElementById('box').innerText"))
            .toString()
            .contains(QStringLiteral("line two"));
    })) << "the text never reached the message box";

    QImage screenshot(64, 48, QImage::Format_RGB32);
    screenshot.fill(Qt::darkCyan);
    QGuiApplication::clipboard()->setImage(screenshot);
    Answer again;
    page.focusMessageBox(again.receiver());
    ASSERT_TRUE(waitUntil([&] { return again.came; }));
    EXPECT_EQ(again.value, QVariant(true)) << "the box already has the focus";
    ASSERT_TRUE(page.paste());
    EXPECT_TRUE(waitUntil([&] { return tab->title().startsWith(QStringLiteral("files: image/")); }))
        << "the screenshot never reached the message box: " << tab->title().toStdString();
}

TEST_F(WebPageTest, APageWithoutAMessageBoxOrGoneAnswersNoFocus) {
    server.page("/plain", "<html><body><p>nothing to type in</p></body></html>");
    auto tab = open(QStringLiteral("/plain"));
    Answer none;
    tab->focusMessageBox(none.receiver());
    ASSERT_TRUE(waitUntil([&] { return none.came; }));
    EXPECT_EQ(none.value, QVariant(false));

    Answer gone;
    tab->focusMessageBox(gone.receiver());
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
    configuration.setKeyEquivalents([&offered](QKeyCombination keys) {
        offered.append(keys);
        return true;
    });
    auto tab = open(QStringLiteral("/keys"));
    window.requestActivate();
    tab->focusPage();
    ASSERT_TRUE(waitUntil([&] { return tab->webView()->hasActiveFocus(); })) << "the page never took the focus";
    // Chromium drops input until the page's view is ready for it: keys go until the page saw one.
    ASSERT_TRUE(waitUntil([&] {
        QTest::keyClick(&window, Qt::Key_BracketLeft, Qt::ControlModifier);
        return tab->title().startsWith(QStringLiteral("saw"));
    })) << "the page never saw a key";
    const auto back = QKeyCombination(Qt::ControlModifier, Qt::Key_BracketLeft);
    const auto forward = QKeyCombination(Qt::ControlModifier, Qt::Key_BracketRight);
    EXPECT_TRUE(waitUntil([&] { return offered.contains(back); })) << "Ctrl+[ never left the page";
    // The page handles keys in order: once a later key has come back, every earlier one has.
    const auto offeredAfter = [&](QKeyCombination keys) {
        const qsizetype before = offered.size();
        QTest::keyClick(&window, keys.key(), keys.keyboardModifiers());
        return waitUntil([&] { return offered.size() > before && offered.last() == keys; });
    };
    ASSERT_TRUE(offeredAfter(forward)) << "Ctrl+] never left the page";
    for (const QKeyCombination& keys : offered) {
        EXPECT_TRUE(keys == back || keys == forward) << "offered: " << keys.toCombined();
    }

    const qsizetype before = offered.size();
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return tab->title() == QStringLiteral("page took Ctrl+L"); }));
    QTest::keyClick(&window, Qt::Key_X);
    ASSERT_TRUE(waitUntil([&] { return tab->title() == QStringLiteral("saw 88"); }));
    ASSERT_TRUE(offeredAfter(forward));
    EXPECT_EQ(offered.mid(before), QList<QKeyCombination>{forward})
        << "the page's own Ctrl+L or a plain key was offered";
}

TEST_F(WebPageTest, ALinkToANewWindowClickedOpensItsPageInANewTab) {
    server.page("/links", "<html><body style='margin:0' onmousemove=\"document.title='pointer'\">"
                          "<a href='/other' target='_blank' style='display:block;width:800px;height:600px'>open</a>"
                          "</body></html>");
    server.page("/other", "<html><head><title>Other</title></head><body>other</body></html>");
    auto tab = open(QStringLiteral("/links"));
    std::unique_ptr<WebTab> opened;
    QObject::connect(tab.get(), &WebTab::windowOpened, [&](WebTab* other) {
        opened.reset(other);
        show(*other);
    });
    // Chromium drops input until the page's view is ready for it: the pointer moves until the
    // page has seen it, then clicks.
    int step = 0;
    ASSERT_TRUE(waitUntil([&] {
        QTest::mouseMove(&window, QPoint(400 + (step++ % 2), 300));
        return tab->title() == QStringLiteral("pointer");
    })) << "the page never saw the pointer";
    // Seeing the pointer is not yet taking clicks on a loaded machine: a click that came too
    // early is dropped without a trace. Click again after a while without a new tab (a late
    // first click may still open one more: the newest is checked).
    ASSERT_TRUE(waitUntil([&] {
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
        return waitUntil([&] { return opened != nullptr; }, 2000);
    })) << "no new tab for the clicked link";
    EXPECT_TRUE(waitUntil([&] { return opened->title() == QStringLiteral("Other"); }));
    EXPECT_EQ(opened->url(), server.url(QStringLiteral("/other")));
}

TEST_F(WebPageTest, AScriptOpensNoWindowWithoutAClick) {
    server.page("/quiet", "<html><body>quiet</body></html>");
    auto tab = open(QStringLiteral("/quiet"));
    int opened = 0;
    QObject::connect(tab.get(), &WebTab::windowOpened, [&opened](WebTab* other) {
        ++opened;
        other->deleteLater();
    });
    EXPECT_EQ(evaluate(*tab, QStringLiteral("window.open('/popup') === null")), QVariant(true));
    EXPECT_EQ(evaluate(*tab, QStringLiteral("document.title")), QVariant(QString()));
    EXPECT_EQ(opened, 0);
}

TEST_F(WebPageTest, APageClosingItsWindowClosesItsTab) {
    server.page("/closing", "<html><body>bye</body></html>");
    auto tab = open(QStringLiteral("/closing"));
    bool closed = false;
    QObject::connect(tab.get(), &WebTab::closeRequested, [&closed] { closed = true; });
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
    for (const Case& c : {Case{"Cancel", "false"}, Case{"OK", "true"}}) {
        tab->evaluate(QStringLiteral("setTimeout(function () { document.title = String(confirm('Sure?')); }, 0)"));
        ASSERT_TRUE(waitUntil([] { return pageDialog() != nullptr; })) << "no confirmation shown";
        QMessageBox* box = pageDialog();
        EXPECT_EQ(box->text(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(box->informativeText(), QStringLiteral("Sure?"));
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QPushButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QString::fromLatin1(c.button)) {
                chosen = qobject_cast<QPushButton*>(button);
            }
        }
        ASSERT_NE(chosen, nullptr) << c.button;
        chosen->click();
        EXPECT_TRUE(waitUntil([&] { return tab->title() == QString::fromLatin1(c.answer); })) << c.button;
    }
}

TEST_F(WebPageTest, FailedLoadsShowASentenceAndAnAbortedLoadStaysSilent) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 refusedPort = closed.serverPort();
    closed.close();
    auto tab = open(QStringLiteral("/start"));
    tab->load(QStringLiteral("http://127.0.0.1:%1/").arg(refusedPort));
    EXPECT_TRUE(waitUntil([&] { return tab->hasError(); }));
    EXPECT_EQ(tab->errorMessage(), QStringLiteral("Could not connect to the server."));

    // A server that never answers: the load is stopped while it waits.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    tab->load(QStringLiteral("http://127.0.0.1:%1/hang").arg(silent.serverPort()));
    EXPECT_FALSE(tab->hasError());
    ASSERT_TRUE(waitUntil([&] { return silent.hasPendingConnections() || silent.waitForNewConnection(0); }));
    tab->stopLoading();
    EXPECT_TRUE(waitUntil([&] { return !tab->isLoading(); }));
    tab->load(QStringLiteral("http://127.0.0.1:%1/start").arg(server.port()));
    EXPECT_TRUE(waitForLoad(*tab));
    EXPECT_FALSE(tab->hasError()) << tab->errorMessage().toStdString();
}

TEST_F(WebPageTest, DownloadsAreRefused) {
    server.page("/page", "<html><head><title>Page</title></head><body>page</body></html>");
    server.route("/file.bin", {200,
                               "application/octet-stream",
                               QByteArray(4096, 'x'),
                               {{"Content-Disposition", "attachment; filename=\"file.bin\""}}});
    auto tab = open(QStringLiteral("/page"));
    server.clearRequests();
    tab->load(server.url(QStringLiteral("/file.bin")).toString());
    ASSERT_TRUE(waitUntil([&] { return server.requests().contains("/file.bin"); })) << "the file was never asked for";
    EXPECT_TRUE(waitUntil([&] { return !tab->isLoading(); }));
    EXPECT_FALSE(tab->hasError()) << tab->errorMessage().toStdString();
    EXPECT_EQ(evaluate(*tab, QStringLiteral("document.title")), QVariant(QStringLiteral("Page")));
    QDirIterator files(g_home->folder().path(), {QStringLiteral("file.bin*")}, QDir::Files,
                       QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext()) << "written: " << files.next().toStdString();
}

TEST_F(WebPageTest, TheProfileKeepsItsDataInTheDataFolder) {
    server.page("/cookie", "<html><body><script>document.cookie = 'kept=1; max-age=3600'; "
                           "localStorage.setItem('kept', '1');</script></body></html>");
    auto tab = open(QStringLiteral("/cookie"));
    EXPECT_EQ(evaluate(*tab, QStringLiteral("localStorage.getItem('kept')")), QVariant(QStringLiteral("1")));
    EXPECT_TRUE(waitUntil([] {
        return QDir(g_home->path("data/Mosk/Web")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size() > 0;
    })) << "nothing stored in the profile's folder";
}

}  // namespace
}  // namespace mosk

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    mosk::test::PrivateHome home;
    mosk::g_home = &home;
    mosk::test::XvfbSession session;
    if (!session.isRunning()) {
        std::fprintf(stderr, "no private X server: %s\n", session.error().c_str());
        return 1;
    }
    session.makeDefault();
    qputenv("QT_QPA_PLATFORM", "xcb");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    mosk::WebConfiguration::prepareProcess();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
