#pragma once

#include "hotkeys/HotKeyAction.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <vector>

namespace mosk {

// What the status menu shows of safe sharing: the "Quib" window engine, the run mode, the
// share setups and the privacy curtain.
struct ShareMenuState {
    struct Setup {
        QString id;
        QString name;
    };
    // The "Quib" window is on and a meeting app shares it (its sharing indicator says so).
    bool isBeingShared = false;
    // The "Quib" window is on and some app captures it: a share, or a picker's thumbnail.
    bool isCaptured = false;
    // The "Quib" window is on.
    bool isOn = false;
    // The "Quib" window runs always (else during calls).
    bool runsAlways = false;
    std::vector<Setup> setups;
    QString activeID;
    bool curtainUp = false;
};

// Everything the status menu is built from; read afresh every time the menu opens.
struct StatusMenuState {
    bool overlayVisible = false;
    bool isCompact = false;
    bool isClickThrough = false;
    double opacity = 0.9;
    int screenCount = 1;
    bool canCheckForUpdates = false;
    // Each global action's shortcut as shown ("Ctrl+Alt+N"); missing for none.
    QHash<HotKeyAction, QString> shortcutTexts;
    ShareMenuState share;
    QLocale locale;
};

// One entry of the status menu, in a form that any menu toolkit (and a test) can read.
struct StatusMenuItem {
    enum class Kind { Action, Separator, Section, Submenu };
    enum class Command {
        None,
        ToggleOverlay,
        ShareCheck,
        SwitchSetup,
        PrivacyCurtain,
        ShowQuickNote,
        CopyText,
        ControlMode,
        ToggleCompact,
        ToggleClickThrough,
        SetOpacity,
        NextDisplay,
        CheckForUpdates,
        OpenSettings,
        Quit,
    };

    Kind kind = Kind::Action;
    QString title;
    // A system symbol name (see Symbols); empty for none.
    QString symbol;
    Command command = Command::None;
    // What the command acts with: a setup's id (SwitchSetup), an opacity step (SetOpacity).
    QVariant value;
    // A line of state shown with the item (the "Share…" status text); empty for none.
    QString statusText;
    bool checked = false;
    bool enabled = true;
    // The keys shown beside the item ("Ctrl+Alt+H", "Ctrl+Q"); empty for none.
    QString keys;
    std::vector<StatusMenuItem> children;
};

namespace StatusMenu {

// The opacity steps of the menu, in menu order.
inline constexpr double kOpacitySteps[] = {1.0, 0.9, 0.75, 0.5, 0.3};

// The whole menu for `state`, top to bottom.
std::vector<StatusMenuItem> build(const StatusMenuState& state);
// The text of "Share…"'s status line.
QString shareStatusText(const ShareMenuState& share);
// The status item's tool tip: "Quib — " and what protection does now.
QString toolTip(bool protectionOn);
// An opacity step chosen from the menu: v rounded to the nearest 0.05, within 0.2 and 1.
double opacityForStep(double step);

}  // namespace StatusMenu

}  // namespace mosk
