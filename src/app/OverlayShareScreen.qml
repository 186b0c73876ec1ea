import QtQuick
import Mosk.Theme
import Mosk.Shell
import Mosk.Share

// The share screen on the overlay: where the "Quib" window stands, and the live preview of what
// others see, with a picker of the display when there are several. OverlayRoot loads this file
// by its address when the screen is first shown.
Item {
    id: root
    objectName: "shareScreen"

    Column {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        Text {
            objectName: "shareStatusLine"
            width: parent.width
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: SafeShare.problem !== "" ? Theme.warning : Theme.secondaryText
            text: SafeShare.problem !== "" ? SafeShare.problem
                : SafeShare.isStarting ? qsTr("The “Quib” window is being made…")
                : SafeShare.isBeingShared ? qsTr("An app is capturing the “Quib” window")
                : SafeShare.isOn ? qsTr("The “Quib” window is ready to share")
                : qsTr("The “Quib” window opens with your next call")
        }

        ThemedPicker {
            objectName: "previewDisplayPicker"
            visible: SharePreview.displays.length > 1
            label: qsTr("Display")
            options: SharePreview.displays
            selection: SharePreview.selectedDisplay
            onActivated: value => SharePreview.select(value)
        }

        SharePreviewCard {
            width: parent.width
            height: Math.min(width / Math.max(SharePreview.aspectRatio, 0.1), root.height / 2)
            overlayVisible: OverlayController.isVisible
        }
    }
}
