#pragma once

#include "hotkeys/Shortcut.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>

#include <optional>

namespace mosk {

// The fixed catalogue of the 24 things a global shortcut can do. The order of the cases is
// the order of every list of actions, and a case's position counted from 1 is its hot-key
// identifier (the enumerator's value). The persisted name (rawValue) is the lower-camel case
// name; the user-defaults key of the action's shortcut is "shortcut." followed by it.
// Main thread only.
class HotKeyAction {
    Q_GADGET
public:
    enum Case : quint32 {
        ToggleOverlay = 1,
        FocusOverlay,
        ControlMode,
        ToggleClickThrough,
        ToggleCompact,
        IncreaseOpacity,
        DecreaseOpacity,
        NextDisplay,
        MoveToTopLeft,
        MoveToTopRight,
        MoveToBottomLeft,
        MoveToBottomRight,
        PreviousTab,
        NextTab,
        ScrollUp,
        ScrollDown,
        AddScreenshot,
        CopyText,
        QuickNote,
        PresentNotes,
        Teleprompter,
        VoiceFollow,
        ShareCheck,
        PrivacyCurtain,
    };
    Q_ENUM(Case)

    // The sections of the shortcuts settings page, in page order.
    enum class Group { Overlay, Opacity, Position, Content, Presenting, Sharing };
    Q_ENUM(Group)

    constexpr HotKeyAction(Case value) : m_value(value) {}
    constexpr Case value() const { return m_value; }
    friend constexpr bool operator==(HotKeyAction, HotKeyAction) = default;

    static const QList<HotKeyAction>& allCases();
    // None for a text that is no action's raw value.
    static std::optional<HotKeyAction> fromRawValue(QStringView rawValue);
    // None for an identifier outside 1...24.
    static std::optional<HotKeyAction> fromHotKeyID(quint32 hotKeyID);

    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString title() const;
    std::optional<QString> detail() const;
    Group group() const;
    // The built-in shortcut while the user has stored none: Ctrl+Alt and a key, or none.
    std::optional<Shortcut> defaultShortcut() const;
    quint32 hotKeyID() const { return quint32(m_value); }
    // Steps (opacity, tabs, scrolling) repeat while their keys are held; every other action
    // toggles or starts something and acts once per press.
    bool repeatsWhileHeld() const;
    // Whether the overlay is shown (if hidden) before the action is carried out: true for every
    // action that works on the overlay's content; false for those that decide the overlay's
    // visibility themselves or do not need it (overlay, Control Mode, Quick Note, Copy Text,
    // share check, privacy curtain).
    bool needsVisibleOverlay() const;

    static const QList<Group>& allGroups();
    static QString groupRawValue(Group group);
    // None for a text that is no section title.
    static std::optional<Group> groupFromRawValue(QStringView rawValue);
    // The group's actions in list order.
    static QList<HotKeyAction> actions(Group group);

private:
    Case m_value;
};

inline size_t qHash(HotKeyAction action, size_t seed = 0) noexcept { return ::qHash(quint32(action.value()), seed); }

}  // namespace mosk
