#include "HotKeyAction.h"

#include <QCoreApplication>

#include <array>

namespace mosk {

namespace {

using Group = HotKeyAction::Group;

struct ActionInfo {
    const char* rawValue;
    const char* title;
    const char* detail;  // null: none
    Group group;
    quint32 defaultKeyCode;  // 0: no default; else Ctrl+Alt and this X11 keycode
};

// The titles and details are translated where they are read (context "HotKeyAction").
const char* const kScrollDetail = "Scroll notes or the current page without switching apps.";

// In hot-key identifier order. Default keycodes are those of the US layout's keys: backslash
// 51, Return 36, slash 61, apostrophe 48, equal 21, minus 20, C 54, N 57, period 60.
// Ctrl+Alt+T opens a terminal on most Linux desktops, so Copy Text from Area uses Ctrl+Alt+C.
const std::array<ActionInfo, 24> kActions = {{
    {"toggleOverlay", "Show or Hide Overlay", "Instantly show or hide the overlay.", Group::Overlay, 51},
    {"focusOverlay", "Focus Overlay",
     "Type into the overlay without leaving your current app. Press again to hand focus back.", Group::Overlay, 36},
    {"controlMode", "Control Mode", "Move, resize and adjust the overlay with single keys. Press Esc when done.",
     Group::Overlay, 61},
    {"toggleClickThrough", "Click-Through", "Let clicks pass through the overlay to the app underneath.",
     Group::Overlay, 48},
    {"toggleCompact", "Compact Mode", "Collapse the overlay to its header bar.", Group::Overlay, 0},
    {"increaseOpacity", "Increase Opacity", nullptr, Group::Opacity, 21},
    {"decreaseOpacity", "Decrease Opacity", nullptr, Group::Opacity, 20},
    {"nextDisplay", "Move to Next Display", nullptr, Group::Position, 0},
    {"moveToTopLeft", "Move to Top Left", nullptr, Group::Position, 0},
    {"moveToTopRight", "Move to Top Right", nullptr, Group::Position, 0},
    {"moveToBottomLeft", "Move to Bottom Left", nullptr, Group::Position, 0},
    {"moveToBottomRight", "Move to Bottom Right", nullptr, Group::Position, 0},
    {"previousTab", "Previous Tab", nullptr, Group::Content, 0},
    {"nextTab", "Next Tab", nullptr, Group::Content, 0},
    {"scrollUp", "Scroll Up", kScrollDetail, Group::Content, 0},
    {"scrollDown", "Scroll Down", kScrollDetail, Group::Content, 0},
    {"addScreenshot", "Add Screenshot to Chat", "Capture your screen (without Quib) into the chat on the current page.",
     Group::Content, 0},
    {"copyText", "Copy Text from Area",
     "Drag over anything on screen to copy its text into the chat, the open note, or the "
     "clipboard.",
     Group::Content, 54},
    {"quickNote", "Quick Note", "Jot a line into your Quick Notes from any app, without opening the overlay.",
     Group::Content, 57},
    {"presentNotes", "Present Notes", "Switch Notes between Edit and Present.", Group::Presenting, 0},
    {"teleprompter", "Play or Pause Teleprompter", "Auto-scroll your notes like a teleprompter.", Group::Presenting, 0},
    {"voiceFollow", "Follow My Voice", "Scroll as you speak, using on-device speech recognition.", Group::Presenting,
     0},
    {"shareCheck", "Show Share", "See what others see when you share your screen, and what to tidy first.",
     Group::Sharing, 0},
    {"privacyCurtain", "Privacy Curtain",
     "Instantly cover every display for you and your audience. Press again to uncover.", Group::Sharing, 60},
}};

const ActionInfo& info(HotKeyAction action) { return kActions[action.hotKeyID() - 1]; }

const char* const kGroupTitles[] = {"Overlay", "Opacity", "Position", "Content", "Presenting", "Sharing"};

}  // namespace

const QList<HotKeyAction>& HotKeyAction::allCases() {
    static const QList<HotKeyAction> cases = [] {
        QList<HotKeyAction> list;
        for (quint32 id = 1; id <= kActions.size(); ++id) {
            list << HotKeyAction(Case(id));
        }
        return list;
    }();
    return cases;
}

std::optional<HotKeyAction> HotKeyAction::fromRawValue(QStringView rawValue) {
    for (HotKeyAction action : allCases()) {
        if (rawValue == QLatin1String(info(action).rawValue)) {
            return action;
        }
    }
    return std::nullopt;
}

std::optional<HotKeyAction> HotKeyAction::fromHotKeyID(quint32 hotKeyID) {
    if (hotKeyID < 1 || hotKeyID > kActions.size()) {
        return std::nullopt;
    }
    return HotKeyAction(Case(hotKeyID));
}

QString HotKeyAction::rawValue() const { return QString::fromLatin1(info(*this).rawValue); }

QString HotKeyAction::title() const { return QCoreApplication::translate("HotKeyAction", info(*this).title); }

std::optional<QString> HotKeyAction::detail() const {
    const char* detail = info(*this).detail;
    if (detail == nullptr) {
        return std::nullopt;
    }
    return QCoreApplication::translate("HotKeyAction", detail);
}

HotKeyAction::Group HotKeyAction::group() const { return info(*this).group; }

std::optional<Shortcut> HotKeyAction::defaultShortcut() const {
    const quint32 keyCode = info(*this).defaultKeyCode;
    if (keyCode == 0) {
        return std::nullopt;
    }
    return Shortcut(keyCode, Shortcut::kControl | Shortcut::kAlt);
}

bool HotKeyAction::needsVisibleOverlay() const {
    switch (m_value) {
    case ToggleOverlay:
    case ControlMode:
    case QuickNote:
    case CopyText:
    case ShareCheck:
    case PrivacyCurtain:
        return false;
    default:
        return true;
    }
}

bool HotKeyAction::repeatsWhileHeld() const {
    switch (m_value) {
    case IncreaseOpacity:
    case DecreaseOpacity:
    case PreviousTab:
    case NextTab:
    case ScrollUp:
    case ScrollDown:
        return true;
    default:
        return false;
    }
}

const QList<HotKeyAction::Group>& HotKeyAction::allGroups() {
    static const QList<Group> groups{Group::Overlay, Group::Opacity,    Group::Position,
                                     Group::Content, Group::Presenting, Group::Sharing};
    return groups;
}

QString HotKeyAction::groupRawValue(Group group) { return QString::fromLatin1(kGroupTitles[int(group)]); }

std::optional<HotKeyAction::Group> HotKeyAction::groupFromRawValue(QStringView rawValue) {
    for (Group group : allGroups()) {
        if (rawValue == QLatin1String(kGroupTitles[int(group)])) {
            return group;
        }
    }
    return std::nullopt;
}

QList<HotKeyAction> HotKeyAction::actions(Group group) {
    // Voice following runs on this platform's own recogniser, so its row is always listed.
    QList<HotKeyAction> actions;
    for (HotKeyAction action : allCases()) {
        if (action.group() == group) {
            actions << action;
        }
    }
    return actions;
}

}  // namespace mosk
