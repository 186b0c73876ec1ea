/*
 * Turns a snapshot of the program's state into a tree of plain menu items, without widgets or side
 * effects. build() appends entries in display order with the help of small item makers; the state
 * decides titles, check marks and whether the profile and display entries appear at all. Each
 * action carries a command, and where needed a value, for the caller to carry out. The share
 * status line, the tool tip and the opacity rounding are separate functions, so they can be used
 * without building a menu.
 */
#include "StatusMenu.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace mosk::StatusMenu {

namespace {

// Free functions have no QObject::tr, so texts are looked up in the "StatusMenu" context;
// translations must be filed under that name.
QString tr(const char* text) { return QCoreApplication::translate("StatusMenu", text); }

using Item = StatusMenuItem;
using Command = StatusMenuItem::Command;

// Kind, enabled and checked keep their defaults: an enabled, unchecked action. Callers set further
// fields on the returned item.
Item action(QString title, QString symbol, Command command, QString keys = {}) {
    Item item;
    item.title = std::move(title);
    item.symbol = std::move(symbol);
    item.command = command;
    item.keys = std::move(keys);
    return item;
}

Item separator() {
    Item item;
    item.kind = Item::Kind::Separator;
    return item;
}

Item submenu(QString title, QString symbol, std::vector<Item> children) {
    Item item;
    item.kind = Item::Kind::Submenu;
    item.title = std::move(title);
    item.symbol = std::move(symbol);
    item.children = std::move(children);
    return item;
}

}  // namespace

// The first true flag wins, so the most specific state is reported: with isOn and isCaptured set
// but isBeingShared not, the text says that an app is capturing the window.
QString shareStatusText(const ShareMenuState& share) {
    if (share.isBeingShared) {
        return tr("You're sharing the “Quib” window");
    }
    if (share.isCaptured) {
        return tr("An app is capturing the “Quib” window");
    }
    if (share.isOn) {
        return tr("The “Quib” window is ready to share");
    }
    // With the window off, the run mode decides: a window meant to run always is reported as
    // unavailable, otherwise it is said to wait for the next call.
    return share.runsAlways ? tr("The “Quib” window isn't available")
                            : tr("The “Quib” window opens with your next call");
}

QString toolTip(bool protectionOn) {
    // X11 cannot keep a window out of another program's capture: protection leaves Quib's
    // windows out of the "Quib" window and hides them while the entire screen is shared.
    return tr("Quib — ") + (protectionOn ? tr("Left out of the “Quib” window") : tr("Visible to screen sharing"));
}

// For example, 0.33 gives 6.6, rounds to 7 and returns 0.35; 0.1 stays 0.1 after rounding and is
// then raised to 0.2.
double opacityForStep(double step) { return std::clamp(std::round(step * 20.0) / 20.0, 0.2, 1.0); }

std::vector<StatusMenuItem> build(const StatusMenuState& state) {
    // An action missing from the hash gives an empty string, which means that no keys are shown.
    const auto keys = [&state](HotKeyAction action) { return state.shortcutTexts.value(action); };
    std::vector<Item> menu;

    // Both forms carry the same command, because trigger() looks at the overlay's visibility again
    // when the item is chosen.
    menu.push_back(state.overlayVisible ? action(tr("Hide Quib"), QStringLiteral("eye.slash"), Command::ToggleOverlay,
                                                 keys(HotKeyAction::ToggleOverlay))
                                        : action(tr("Show Quib"), QStringLiteral("eye"), Command::ToggleOverlay,
                                                 keys(HotKeyAction::ToggleOverlay)));
    menu.push_back(separator());
    Item section;
    section.kind = Item::Kind::Section;
    section.title = tr("Screen Sharing");
    menu.push_back(section);
    Item share = action(tr("Share…"), QStringLiteral("rectangle.on.rectangle"), Command::ShareCheck,
                        keys(HotKeyAction::ShareCheck));
    share.statusText = shareStatusText(state.share);
    menu.push_back(share);
    // With a single setup there is nothing to switch between, so the submenu appears from two on.
    if (state.share.setups.size() > 1) {
        const auto active = std::find_if(state.share.setups.begin(), state.share.setups.end(),
                                         [&](const auto& setup) { return setup.id == state.share.activeID; });
        // If activeID matches no setup, the title falls back to the first one's name, while no
        // entry is checked. front() is valid here because the list has at least two entries.
        const auto& shown = active != state.share.setups.end() ? *active : state.share.setups.front();
        std::vector<Item> setups;
        for (const auto& setup : state.share.setups) {
            Item item = action(setup.name, QString(), Command::SwitchSetup);
            // The id goes in as a QString, the type trigger() tests for before it switches setups.
            item.value = setup.id;
            item.checked = setup.id == state.share.activeID;
            setups.push_back(item);
        }
        menu.push_back(submenu(tr("Profile: ") + shown.name, QStringLiteral("person.crop.rectangle.stack"), setups));
    }
    Item curtain = action(tr("Privacy Curtain"), QStringLiteral("pause.circle"), Command::PrivacyCurtain,
                          keys(HotKeyAction::PrivacyCurtain));
    curtain.checked = state.share.curtainUp;
    menu.push_back(curtain);
    menu.push_back(separator());
    menu.push_back(action(tr("Quick Note…"), QStringLiteral("square.and.pencil"), Command::ShowQuickNote,
                          keys(HotKeyAction::QuickNote)));
    menu.push_back(action(tr("Copy Text from Area…"), QStringLiteral("text.viewfinder"), Command::CopyText,
                          keys(HotKeyAction::CopyText)));
    menu.push_back(separator());

    std::vector<Item> window;
    window.push_back(
        action(tr("Control Mode"), QStringLiteral("keyboard"), Command::ControlMode, keys(HotKeyAction::ControlMode)));
    Item compact = action(tr("Compact Mode"), QStringLiteral("rectangle.compress.vertical"), Command::ToggleCompact,
                          keys(HotKeyAction::ToggleCompact));
    compact.checked = state.isCompact;
    window.push_back(compact);
    Item clickThrough = action(tr("Click-Through"), QStringLiteral("cursorarrow.slash"), Command::ToggleClickThrough,
                               keys(HotKeyAction::ToggleClickThrough));
    clickThrough.checked = state.isClickThrough;
    window.push_back(clickThrough);
    std::vector<Item> opacities;
    for (const double step : kOpacitySteps) {
        // The locale supplies both the digits and the percent sign; 0.75 becomes "75" followed by
        // that sign.
        Item item = action(state.locale.toString(step * 100.0, 'f', 0) + state.locale.percent(), QString(),
                           Command::SetOpacity);
        item.value = step;
        // The tolerance is half of the 0.05 grid used by opacityForStep(). An opacity of 0.76
        // checks the 0.75 entry, while 0.8 lies between steps and checks none. The steps are at
        // least 0.1 apart, so two can't be checked at once.
        item.checked = std::abs(state.opacity - step) < 0.025;
        opacities.push_back(item);
    }
    window.push_back(submenu(tr("Background Opacity"), QStringLiteral("circle.lefthalf.filled"), opacities));
    // The entry is left out on a single screen, where there is no other display to move to.
    if (state.screenCount >= 2) {
        window.push_back(action(tr("Move to Next Display"), QStringLiteral("display"), Command::NextDisplay,
                                keys(HotKeyAction::NextDisplay)));
    }
    menu.push_back(submenu(tr("Window"), QStringLiteral("macwindow"), window));

    Item updates = action(tr("Check for Updates…"), QStringLiteral("arrow.down.circle"), Command::CheckForUpdates);
    // When checking isn't possible the entry stays in its place but is greyed out.
    updates.enabled = state.canCheckForUpdates;
    menu.push_back(updates);
    // These keys are fixed text, as are those of Quit below; they do not come from shortcutTexts,
    // which holds the global hot keys.
    menu.push_back(
        action(tr("Settings…"), QStringLiteral("gearshape"), Command::OpenSettings, QStringLiteral("Ctrl+,")));
    menu.push_back(separator());
    menu.push_back(action(tr("Quit Quib"), QString(), Command::Quit, QStringLiteral("Ctrl+Q")));
    return menu;
}

}  // namespace mosk::StatusMenu
