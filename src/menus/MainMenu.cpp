/*
 * Turns one table of menu items into key handlers and routes key presses to them. install() walks
 * the table from items() and registers a handler for each key combination; after that, offer()
 * passes presses on to the registered handlers. An item's target decides what its handler does:
 * run a MenuActions command, call an application callback, or invoke a method by name on the
 * focused Qt Quick item.
 */
#include "MainMenu.h"

#include "KeyEquivalents.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>

namespace mosk::MainMenu {

namespace {

// Free functions have no class to supply a translation context, so it is named here; translations
// of the menu must be filed under the same context.
QString tr(const char* text) { return QCoreApplication::translate("MainMenu", text); }

QKeyCombination ctrl(Qt::Key key) { return QKeyCombination(Qt::ControlModifier, key); }

QKeyCombination ctrlShift(Qt::Key key) { return QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, key); }

}  // namespace

std::vector<Item> items() {
    using C = MenuActions::Command;
    const QString app = QStringLiteral("Quib");
    const QString edit = QStringLiteral("Edit");
    const QString view = QStringLiteral("View");
    // Rows are filled by position, so a row that names a method must also give a command to get
    // that far. install() reads the command only for Target::Actions, which makes OpenSettings a
    // mere placeholder in the other rows. A row with an empty key list registers nothing.
    std::vector<Item> menu{
        {app, tr("About Quib"), {}, Target::Application, C::OpenSettings, "about"},
        {app, tr("Settings…"), {ctrl(Qt::Key_Comma)}, Target::Actions, C::OpenSettings},
        {app, tr("Quit Quib"), {ctrl(Qt::Key_Q)}, Target::Application, C::OpenSettings, "quit"},
        {edit, tr("Undo"), {ctrl(Qt::Key_Z)}, Target::FocusedView, C::OpenSettings, "undo"},
        // Ctrl+Y too, as most Linux programs have it.
        {edit, tr("Redo"), {ctrlShift(Qt::Key_Z), ctrl(Qt::Key_Y)}, Target::FocusedView, C::OpenSettings, "redo"},
        {edit, tr("Cut"), {ctrl(Qt::Key_X)}, Target::FocusedView, C::OpenSettings, "cut"},
        {edit, tr("Copy"), {ctrl(Qt::Key_C)}, Target::FocusedView, C::OpenSettings, "copy"},
        {edit, tr("Paste"), {ctrl(Qt::Key_V)}, Target::FocusedView, C::OpenSettings, "paste"},
        // The notes editor holds plain text, so its paste matches the style already; web
        // pages answer Ctrl+Shift+V themselves.
        {edit, tr("Paste and Match Style"), {ctrlShift(Qt::Key_V)}, Target::FocusedView, C::OpenSettings, "paste"},
        {edit, tr("Select All"), {ctrl(Qt::Key_A)}, Target::FocusedView, C::OpenSettings, "selectAll"},
        // The notes editor answers these keys itself; a web page takes them from here.
        {edit, tr("Find…"), {ctrl(Qt::Key_F)}, Target::FocusedView, C::OpenSettings, "find"},
        {edit, tr("Find Next"), {ctrl(Qt::Key_G)}, Target::FocusedView, C::OpenSettings, "findNext"},
        {edit, tr("Find Previous"), {ctrlShift(Qt::Key_G)}, Target::FocusedView, C::OpenSettings, "findPrevious"},
        {edit, tr("Use Selection for Find"), {ctrl(Qt::Key_E)}, Target::FocusedView, C::OpenSettings,
         "useSelectionForFind"},
        {view, tr("New Tab"), {ctrl(Qt::Key_T)}, Target::Actions, C::NewTab},
        {view, tr("New Note"), {ctrl(Qt::Key_N)}, Target::Actions, C::NewNote},
        {view, tr("Close Tab"), {ctrl(Qt::Key_W)}, Target::Actions, C::CloseTab},
        {view, tr("Open Location…"), {ctrl(Qt::Key_L)}, Target::Actions, C::OpenLocation},
        {view, tr("Reload Page"), {ctrl(Qt::Key_R)}, Target::Actions, C::Reload},
        {view, tr("Back"), {ctrl(Qt::Key_BracketLeft)}, Target::Actions, C::GoBack},
        {view, tr("Forward"), {ctrl(Qt::Key_BracketRight)}, Target::Actions, C::GoForward},
        // Qt reports Shift+Tab as Backtab.
        {view,
         tr("Show Previous Tab"),
         {ctrlShift(Qt::Key_Backtab), ctrlShift(Qt::Key_Tab)},
         Target::Actions,
         C::PreviousTab},
        {view, tr("Show Next Tab"), {ctrl(Qt::Key_Tab)}, Target::Actions, C::NextTab},
    };
    // Qt's digit key codes are consecutive, so Key_0 + n is the key for digit n. The tag counts
    // from zero: Ctrl+1 carries 0 and Ctrl+9 carries 8.
    for (int n = 1; n <= 9; ++n) {
        menu.push_back({view,
                        tr("Select Tab %1").arg(n),
                        {ctrl(Qt::Key(Qt::Key_0 + n))},
                        Target::Actions,
                        C::SelectTab,
                        nullptr,
                        n - 1});
    }
    // Ctrl++ is Ctrl+Shift+= on most layouts, and plain Ctrl++ on a keypad.
    menu.push_back({view, tr("Bigger"), {ctrl(Qt::Key_Plus), ctrlShift(Qt::Key_Plus)}, Target::Actions, C::ZoomIn});
    menu.push_back({view, tr("Bigger"), {ctrl(Qt::Key_Equal)}, Target::Actions, C::ZoomIn});
    menu.push_back({view, tr("Smaller"), {ctrl(Qt::Key_Minus)}, Target::Actions, C::ZoomOut});
    menu.push_back({view, tr("Actual Size"), {ctrl(Qt::Key_0)}, Target::Actions, C::ZoomReset});
    return menu;
}

// The tests run left to right, so null keys or a press without Ctrl or Alt (Shift alone does not
// count) never reaches perform(). On false the event is not accepted here, and the caller has to
// pass it on, as AboutWindow does.
bool offer(KeyEquivalents* keys, QKeyEvent& event) {
    if (keys == nullptr || !event.modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier) ||
        !keys->perform(event.keyCombination())) {
        return false;
    }
    event.accept();
    return true;
}

// Qt WebEngine's item that shows a page comes from code built without run-time type
// information, so the undefined-behaviour sanitizer cannot check calls on it and reports them.
__attribute__((no_sanitize("vptr"))) bool sendToFocusedView(const char* method) {
    // The cast gives null both when no window has focus and when the focused one is not a Qt Quick
    // window, such as a widget dialog.
    auto* window = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow());
    if (window == nullptr) {
        return false;
    }
    // indexOfMethod() matches a full signature, while invokeMethod() below takes the bare name.
    // The empty parentheses mean that only methods callable without arguments are found.
    const QByteArray signature = QByteArray(method) + "()";
    // The search climbs from the focused item through its visual parents, so the nearest item with
    // the method wins. It ends at that first match, even if the call itself fails.
    for (QQuickItem* item = window->activeFocusItem(); item != nullptr; item = item->parentItem()) {
        if (item->metaObject()->indexOfMethod(signature.constData()) >= 0) {
            return QMetaObject::invokeMethod(item, method);
        }
    }
    return false;
}

// The lambdas hold `actions` by reference but copy command, tag and method, because the list from
// items() is gone once the loop ends. The copied method pointer stays valid because the table uses
// string literals.
void install(KeyEquivalents& keys, MenuActions& actions, Application application) {
    for (const Item& item : items()) {
        for (const QKeyCombination combination : item.keys) {
            switch (item.target) {
            case Target::Actions:
                // The second callable asks validate() anew at each call, so the enabled state is
                // not frozen at registration. The other two targets register without one.
                keys.add(
                    combination, [&actions, command = item.command, tag = item.tag] { actions.perform(command, tag); },
                    [&actions, command = item.command] { return actions.validate(command); });
                break;
            case Target::Application:
                // Any method other than "quit" is bound to about, so a further application item
                // would need its own test here.
                keys.add(combination, qstrcmp(item.method, "quit") == 0 ? application.quit : application.about);
                break;
            case Target::FocusedView:
                keys.add(combination, [method = item.method] { sendToFocusedView(method); });
                break;
            }
        }
    }
}

}  // namespace mosk::MainMenu
