import QtQuick
import Mosk.Shell
import Mosk.Share
import Mosk.Home

// The share screen on the overlay's services. OverlayRoot loads this file by its address when
// the screen is first shown. While it is on screen it refreshes the share checklist at once and
// every 1.5 s, and shows the checklist's warning about Quib itself as a tip with its fix.
ShareScreenView {
    id: screen
    objectName: "shareScreen"
    // The screen is part of what the overlay shows (not on its way out, not hidden).
    readonly property bool shown: enabled && visible && Window.window !== null && Window.window.visible

    settings: ShareSettings
    overlayVisible: OverlayController.isVisible
    checklistTips: warningsAboutQuib(ShareCheck.items)
    onTipFixWanted: index => ShareCheck.fix(checklistTips[index].id)

    // The checklist's warning that Quib itself would be seen (level 0 is a warning); no other
    // item shows on this screen.
    function warningsAboutQuib(items: var): var {
        return items.filter(item => item.id === "mosk" && item.level === 0)
    }

    ShareCheckLoop {
        objectName: "shareCheckLoop"
        running: screen.shown
        intervalMs: 1500
    }
}
