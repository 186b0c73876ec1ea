// Right and middle clicks on everything clickable of each screen of the overlay: real clicks
// from xdotool on the private X server under openbox, into the program's real root view on
// its services. Neither button may do what the left one does; the right one opens a context
// menu only where a row has one.
#include "X11TestEnvironment.h"

#include "../web/LoopbackHttpServer.h"
#include "AppOnX11.h"
#include "NotesLibrary.h"
#include "PrivacyCurtain.h"
#include "QuickNote.h"
#include "ScreenContext.h"
#include "ShareSettings.h"
#include "Teleprompter.h"
#include "QtPrinters.h"
#include "QtTestEnvironment.h"
#include "SitesStore.h"
#include "TabStore.h"
#include "WebTabBase.h"
#include "WebConfiguration.h"

#include <QApplication>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace mosk::test {
XvfbSession* g_session = nullptr;
XvfbSession::WindowManager g_windowManager = XvfbSession::WindowManager::Openbox;
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

using test::waitUntil;

// The rows that have a context menu, by the name of the item that takes their clicks.
const std::set<QString> kRowsWithMenus = {QStringLiteral("noteRow"), QStringLiteral("openPageArea"),
                                          QStringLiteral("siteTileArea"), QStringLiteral("profileChip")};

// Counts the releases of a mouse button that reach any window of the program.
class ReleaseCounter : public QObject {
public:
    explicit ReleaseCounter(Qt::MouseButton button) : m_button(button) { qApp->installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QWindow*>(watched) != nullptr &&
            static_cast<QMouseEvent*>(event)->button() == m_button)
            ++m_count;
        return false;
    }

private:
    Qt::MouseButton m_button;
    int m_count = 0;
};

// A clickable thing on screen: an item that takes mouse buttons, or the item of a pointer
// handler (a tap handler on a row), with where a click at its centre lands on the screen.
struct Clickable {
    QQuickItem* item;
    QString name;  // its object name, or its parent's, for the report
    QPoint at;
    QString menuRow;  // the row with a context menu that the click lands in, if any
};

// The item's and its ancestors' object names up to the first non-empty one.
QString nameOf(QQuickItem* item) {
    for (QQuickItem* named = item; named != nullptr; named = named->parentItem())
        if (!named->objectName().isEmpty())
            return named->objectName() + (named == item ? QString() : QStringLiteral(" (within)"));
    return QString::fromLatin1(item->metaObject()->className());
}

// What edits text: a press with any button puts the caret in it, and the middle one pastes
// the selection, as X11 users expect. A web page is the page's own: its clicks are the page's.
bool isTextField(QQuickItem* item) {
    return item->flags().testFlag(QQuickItem::ItemAcceptsInputMethod) || item->inherits("QQuickWebEngineView");
}

bool takesClicks(QQuickItem* item) {
    // A text takes the left button for its links only.
    if (item->inherits("QQuickText"))
        return false;
    if (item->acceptedMouseButtons() != Qt::NoButton)
        return true;
    for (QObject* child : item->children())
        if (child->inherits("QQuickPointerHandler") && !child->inherits("QQuickHoverHandler"))
            return true;
    return false;
}

// Whether the scene point lies inside every clipping ancestor of `item`, so the click lands on it.
bool unclipped(QQuickItem* item, QPointF scenePoint) {
    for (QQuickItem* ancestor = item->parentItem(); ancestor != nullptr; ancestor = ancestor->parentItem())
        if (ancestor->clip() && !ancestor->contains(ancestor->mapFromScene(scenePoint)))
            return false;
    return true;
}

// Collects what takes clicks under `item`, and the text fields' rectangles on the screen.
// The rectangles on the screen of the text fields and of the rows with a context menu.
struct Areas {
    std::vector<QRectF> fields;
    std::vector<std::pair<QString, QRectF>> menuRows;
};

QRectF onScreen(QQuickItem* item) { return QRectF(item->mapToGlobal(QPointF(0, 0)), item->size()); }

void collect(QQuickItem* item, const QRect& window, std::vector<Clickable>& found, Areas& areas) {
    // A transparent item still takes clicks (the close button of a row shows on hover only).
    if (!item->isVisible() || !item->isEnabled())
        return;
    if (isTextField(item)) {
        areas.fields.push_back(onScreen(item));
        return;
    }
    if (kRowsWithMenus.count(item->objectName()) > 0)
        areas.menuRows.emplace_back(item->objectName(), onScreen(item));
    if (takesClicks(item) && item->width() >= 4 && item->height() >= 4) {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        const QPoint at = item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        if (window.contains(at) && unclipped(item, centre))
            found.push_back({item, nameOf(item), at, {}});
    }
    for (QQuickItem* child : item->childItems())
        collect(child, window, found, areas);
}

// What the user's clicks could change, as text: every property of the program's services.
QString snapshot(const std::vector<QObject*>& services) {
    QString text;
    for (QObject* service : services) {
        const QMetaObject* meta = service->metaObject();
        for (int index = QObject::staticMetaObject.propertyCount(); index < meta->propertyCount(); ++index) {
            const QMetaProperty property = meta->property(index);
            const QVariant value = property.read(service);
            QString shown;
            QDebug(&shown) << value;
            text += QLatin1String(meta->className()) + QLatin1Char('.') + QLatin1String(property.name()) +
                    QLatin1String(" = ") + shown + QLatin1Char('\n');
        }
    }
    return text;
}

// The lines of `after` that differ from `before`'s.
std::string changes(const QString& before, const QString& after) {
    const QStringList was = before.split(QLatin1Char('\n'));
    std::string changed;
    for (const QString& line : after.split(QLatin1Char('\n')))
        if (!was.contains(line))
            changed += line.toStdString() + "\n";
    return changed;
}

// The pop-ups (menus, forms) open in the overlay's window.
// An open pop-up: a Qt Quick pop-up, or a kit menu (an item that opens a window of its own).
bool isOpenPopup(QObject* object) {
    if (object->inherits("QQuickPopup"))
        return object->property("visible").toBool();
    return QByteArray(object->metaObject()->className()).startsWith("ThemedMenu") &&
           object->property("opened").toBool();
}

// Pop-ups declared in delegates are children of the delegate items only.
void collectOpenPopups(QQuickItem* item, std::vector<QObject*>& open) {
    for (QObject* child : item->children())
        if (isOpenPopup(child) && std::find(open.begin(), open.end(), child) == open.end())
            open.push_back(child);
    for (QQuickItem* childItem : item->childItems())
        collectOpenPopups(childItem, open);
}

std::vector<QObject*> openPopups(QQuickWindow* window) {
    std::vector<QObject*> open;
    for (QObject* object : window->contentItem()->findChildren<QObject*>())
        if (isOpenPopup(object))
            open.push_back(object);
    collectOpenPopups(window->contentItem(), open);
    return open;
}

struct ScreenCase {
    const char* name;
    // Puts the program on the screen, with the content the screen lists.
    std::function<void(AppServices&, const QUrl& page)> show;
    // Rows with a menu that must be on this screen.
    std::vector<QString> menus;
    // Items that show the screen is built (its parts load when it is first shown).
    std::vector<QString> landmarks;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class ClickSweep : public testing::TestWithParam<ScreenCase>, protected test::X11Platform {
protected:
    static AppServices::Options options() {
        AppServices::Options chosen;
        chosen.rootView = AppServices::kRootView;
        return chosen;
    }

    // Clicks `button` (2 middle, 3 right) at `at` and waits until the program has the release.
    void click(const QPoint& at, int button) {
        const Qt::MouseButton qtButton = button == 2 ? Qt::MiddleButton : Qt::RightButton;
        ReleaseCounter releases(qtButton);
        // xdotool's --sync waits for the pointer to move: not when it is there already.
        std::vector<std::string> command{"xdotool"};
        if (at != m_pointer)
            command.insert(command.end(), {"mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y())});
        command.insert(command.end(), {"click", std::to_string(button)});
        ASSERT_EQ(test::g_session->run(command).exitCode, 0);
        m_pointer = at;
        ASSERT_TRUE(MOSK_WAIT_FOR(releases.count() > 0)) << "the click never reached the program";
        // What a click starts (a menu, a screen's switch) is under way after two more turns.
        for (int turn = 0; turn < 2; ++turn)
            QCoreApplication::processEvents();
    }

    std::vector<Clickable> clickables() {
        QQuickWindow* panel = services.overlay().panel();
        std::vector<Clickable> found;
        Areas areas;
        collect(panel->contentItem(), QRect(panel->position(), panel->size()), found, areas);
        // Clicks that would land in a text field or a page are left out with them.
        std::erase_if(found, [&](const Clickable& target) {
            return std::any_of(areas.fields.begin(), areas.fields.end(),
                               [&](const QRectF& field) { return field.contains(QPointF(target.at)); });
        });
        for (Clickable& target : found)
            for (const auto& [name, rect] : areas.menuRows)
                if (rect.contains(QPointF(target.at)))
                    target.menuRow = name;
        return found;
    }

    // Whether an item of that name is on the overlay's screen.
    bool shows(const QString& name) {
        QQuickWindow* panel = services.overlay().panel();
        const std::function<bool(QQuickItem*)> find = [&](QQuickItem* item) {
            if (!item->isVisible())
                return false;
            if (item->objectName() == name && item->width() > 0 && item->height() > 0)
                return true;
            const QList<QQuickItem*> children = item->childItems();
            return std::any_of(children.begin(), children.end(), find);
        };
        return find(panel->contentItem());
    }

    // Waits until the screen stands still (its entrance and any fades are over).
    std::vector<Clickable> settledClickables() {
        std::vector<Clickable> last;
        const auto same = [](const std::vector<Clickable>& a, const std::vector<Clickable>& b) {
            if (a.size() != b.size() || a.empty())
                return false;
            for (std::size_t index = 0; index < a.size(); ++index)
                if (a[index].item != b[index].item || a[index].at != b[index].at)
                    return false;
            return true;
        };
        EXPECT_TRUE(waitUntil([&] {
            std::vector<Clickable> now = clickables();
            const bool settled = same(now, last);
            last = std::move(now);
            if (!settled)
                QTest::qWait(100);
            return settled;
        })) << "the screen never stood still";
        return last;
    }

    // The services whose state a click could change.
    std::vector<QObject*> observed() {
        return {&services.navigator(),  &services.tabs(),         &services.overlay(),       &services.preferences(),
                &services.notes(),      &services.sites(),        &services.quickNote(),     &services.curtain(),
                &services.protection(), &services.teleprompter(), &services.screenContext(), &services.shareSettings()};
    }

    test::LoopbackHttpServer server;
    AppServices services{platform(), options()};
    QPoint m_pointer{-1, -1};
};

TEST_P(ClickSweep, OtherButtonsActivateNothingAndOpenOnlyContextMenus) {
    const ScreenCase& c = GetParam();
    server.page("/page", "<html><head><title>Loopback page</title></head><body>A page</body></html>");
    c.show(services, server.url(QStringLiteral("/page")));
    services.overlay().show();
    // The pages have loaded: what they report later is no effect of a click.
    for (const OverlayTab& tab : services.tabs().tabs()) {
        if (WebTabBase* page = tab.webTab()) {
            ASSERT_TRUE(MOSK_WAIT_FOR(!page->property("isLoading").toBool() &&
                                      page->property("title").toString() == QLatin1String("Loopback page")));
        }
    }
    QQuickWindow* panel = services.overlay().panel();
    ASSERT_TRUE(MOSK_WAIT_FOR(panel->isExposed()));
    for (const std::vector<QString>* names : {&c.landmarks, &c.menus}) {
        for (const QString& name : *names) {
            ASSERT_TRUE(MOSK_WAIT_FOR(shows(name))) << name.toStdString();
        }
    }
    std::vector<Clickable> targets = settledClickables();
    ASSERT_FALSE(targets.empty());

    const QString before = snapshot(observed());
    std::set<QString> menusSeen;
    for (const Clickable& target : targets) {
        for (const int button : {3, 2}) {
            SCOPED_TRACE(testing::Message() << "button " << button << " on " << target.name.toStdString() << " at "
                                            << target.at.x() << "," << target.at.y());
            ASSERT_TRUE(openPopups(panel).empty());
            click(target.at, button);
            const std::vector<QObject*> popups = openPopups(panel);
            if (button == 3 && !target.menuRow.isEmpty()) {
                EXPECT_TRUE(MOSK_WAIT_FOR(!openPopups(panel).empty())) << "no context menu";
                menusSeen.insert(target.menuRow);
            } else {
                EXPECT_TRUE(popups.empty()) << "opened " << popups.front()->metaObject()->className();
            }
            for (QObject* popup : openPopups(panel))
                QMetaObject::invokeMethod(popup, "close");
            ASSERT_TRUE(MOSK_WAIT_FOR(openPopups(panel).empty()));
            const QString after = snapshot(observed());
            ASSERT_TRUE(after == before) << "the click changed the program's state:\n" << changes(before, after);
        }
    }
    for (const QString& menu : c.menus)
        EXPECT_EQ(menusSeen.count(menu), 1u) << "no row " << menu.toStdString() << " was found";
}

void showNotes(AppServices& app, const QUrl&) {
    app.notes().create(QStringLiteral("# Alpha\nfirst\n"));
    app.notes().create(QStringLiteral("# Beta\nsecond\n"));
    app.navigator().pushScreen(Navigator::Kind::Notes);
}

void showWeb(AppServices& app, const QUrl& page) {
    app.tabs().openWebsite(page, true);
    app.tabs().openNote(app.notes().create(QStringLiteral("# Alpha\n")), true);
    app.navigator().show(Navigator::Screen{Navigator::Kind::Web});
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ClickSweep,
    testing::Values(ScreenCase{"home", [](AppServices&, const QUrl&) {}, {}, {QStringLiteral("notesTile")}},
                    ScreenCase{"notes", showNotes, {QStringLiteral("noteRow")}, {}},
                    ScreenCase{"web",
                               showWeb,
                               {QStringLiteral("openPageArea"), QStringLiteral("siteTileArea")},
                               {QStringLiteral("addSiteArea")}},
                    ScreenCase{"noteTab",
                               [](AppServices& app, const QUrl&) {
                                   app.tabs().openNote(app.notes().create(QStringLiteral("# Alpha\nsome text\n")),
                                                       true);
                               },
                               {},
                               {QStringLiteral("modeSegments")}},
                    ScreenCase{"presentTab",
                               [](AppServices& app, const QUrl&) {
                                   app.preferences().setNotesMode(Preferences::NotesMode::Present);
                                   app.tabs().openNote(app.notes().create(QStringLiteral("# Alpha\nsome text\n")),
                                                       true);
                               },
                               {},
                               {QStringLiteral("playButton")}},
                    ScreenCase{"webTab",
                               [](AppServices& app, const QUrl& page) { app.tabs().openWebsite(page, true); },
                               {},
                               {QStringLiteral("addressField")}},
                    ScreenCase{"settings",
                               [](AppServices& app, const QUrl&) {
                                   app.navigator().show(Navigator::Screen{Navigator::Kind::Settings});
                               },
                               {},
                               {QStringLiteral("hideButton")}},
                    ScreenCase{"share",
                               [](AppServices& app, const QUrl&) {
                                   app.navigator().show(Navigator::Screen{Navigator::Kind::Share});
                               },
                               {QStringLiteral("profileChip")},
                               {QStringLiteral("hideButton")}},
                    ScreenCase{"privateApps",
                               [](AppServices& app, const QUrl&) {
                                   app.navigator().show(Navigator::Screen{Navigator::Kind::PrivateApps});
                               },
                               {},
                               {QStringLiteral("hideButton")}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mosk

// The X11 test main's steps, with the web engine's process settings before the application.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    mosk::test::PrivateHome home;
    mosk::test::XvfbSession::Options options;
    options.windowManager = true;
    mosk::test::XvfbSession session(options);
    if (!session.isRunning()) {
        std::fprintf(stderr, "no private X server: %s\n", session.error().c_str());
        return 1;
    }
    session.makeDefault();
    mosk::test::g_session = &session;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    mosk::WebConfiguration::prepareProcess();
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    mosk::test::g_session = nullptr;
    return result;
}
