#pragma once

#include <QString>

// The user-defaults keys the settings and the shell read and write, with the limits of their
// values. Keys are stored exactly as written here.
namespace mosk::defaults {

inline const QString kNotesMode = QStringLiteral("notesMode");
inline const QString kPresentFontSize = QStringLiteral("presentFontSize");
inline const QString kVoiceLocale = QStringLiteral("voiceLocale");
inline const QString kOpacity = QStringLiteral("opacity");
inline const QString kAppearance = QStringLiteral("appearance");
inline const QString kNotesFontSize = QStringLiteral("notesFontSize");
inline const QString kNotesFont = QStringLiteral("notesFont");
inline const QString kShowOverlayAtLaunch = QStringLiteral("showOverlayAtLaunch");
inline const QString kHasSeenWelcome = QStringLiteral("hasSeenWelcome");
inline const QString kHasSeenSharingIndicatorNote = QStringLiteral("hasSeenSharingIndicatorNote");
inline const QString kProtectionEnabled = QStringLiteral("protectionEnabled");
inline const QString kOverlayFrame = QStringLiteral("overlayFrame");
// Safe sharing: the share setups (one JSON record), the active setup's options each under a
// key of its own (read only to build the first setup when no list is stored), and the
// settings that belong to no setup.
inline const QString kShareSetups = QStringLiteral("share.setups");
// An unreadable stored "share.setups" is kept under this key (then ".2", ".3", ...), never
// written over.
inline const QString kShareSetupsUnreadable = QStringLiteral("share.setups.unreadable");
inline const QString kSharePrivateApps = QStringLiteral("share.privateApps");
inline const QString kSharePrivateAppList = QStringLiteral("share.privateAppList");
inline const QString kShareAllOtherApps = QStringLiteral("share.allOtherApps");
inline const QString kShareNotifications = QStringLiteral("share.notifications");
inline const QString kShareDesktopIcons = QStringLiteral("share.desktopIcons");
inline const QString kShareWallpaper = QStringLiteral("share.wallpaper");
inline const QString kShareDock = QStringLiteral("share.dock");
inline const QString kShareMenuBar = QStringLiteral("share.menuBar");
inline const QString kShareBackground = QStringLiteral("share.background");
inline const QString kShareRunMode = QStringLiteral("share.runMode");
inline const QString kShareCurtainMessage = QStringLiteral("share.curtainMessage");
// Followed by a global action's raw value: that action's shortcut.
inline const QString kShortcutPrefix = QStringLiteral("shortcut.");

// A stored number's range and its value when missing or unreadable.
struct NumberLimits {
    double minimum;
    double maximum;
    double fallback;
};

inline constexpr NumberLimits kOpacityLimits{0.2, 1.0, 0.9};
inline constexpr NumberLimits kNotesFontSizeLimits{12, 48, 18};
inline constexpr NumberLimits kPresentFontSizeLimits{16, 72, 30};

}  // namespace mosk::defaults
