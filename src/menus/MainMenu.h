#pragma once

#include "MenuActions.h"

#include <QKeyCombination>
#include <QKeyEvent>
#include <QString>

#include <functional>
#include <vector>

namespace mosk {

class KeyEquivalents;

// The program's main menu. On Linux an accessory program shows no menu bar, so the menu is
// its key equivalents: every item's keys, registered with the key equivalents that the
// overlay (and every other window of ours) offers the keys its views leave unhandled. An
// item that is disabled ignores its keys, which then reach nothing. Main thread only.
namespace MainMenu {

// Who carries out an item out of the View menu's reach.
enum class Target {
    // MenuActions, enabled by its validation.
    Actions,
    // The application: About and Quit; always enabled.
    Application,
    // The text view or web page that has the keyboard (Edit commands).
    FocusedView,
};

struct Item {
    QString menu;  // "Quib", "Edit", "View"
    QString title;
    std::vector<QKeyCombination> keys;
    Target target = Target::Actions;
    MenuActions::Command command = MenuActions::Command::OpenSettings;  // for Actions
    const char* method = nullptr;  // for Application ("about", "quit") and FocusedView (the view's method)
    int tag = 0;                   // Select Tab's position
};

// The menu, in order (separators left out), with Ctrl for the platform's Command and Alt for
// its Option.
std::vector<Item> items();

struct Application {
    std::function<void()> about;
    std::function<void()> quit;
};

// Registers every item's keys with `keys`: Actions items go to `actions`, the About and Quit
// items to `application`, the Edit items to the view that has the keyboard. Called once by
// the composition root; `actions` must outlive `keys`' use.
void install(KeyEquivalents& keys, MenuActions& actions, Application application);

// Offers a Ctrl or Alt key press that a window of ours left unhandled to the menu's keys;
// true (and the event accepted) when an enabled item took it.
bool offer(KeyEquivalents* keys, QKeyEvent& event);

// Sends `method` (undo, redo, cut, copy, paste, selectAll, find, findNext, findPrevious,
// useSelectionForFind) to the item that has the keyboard
// in the key window, or to the nearest of its ancestors that has it; false when none does.
bool sendToFocusedView(const char* method);

}  // namespace MainMenu

}  // namespace mosk
