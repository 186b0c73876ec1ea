import QtQuick
import Mosk.Theme
import Mosk.Share

// The card with the live preview of what others see: the preview's frames on black, in the
// previewed display's proportions, fitted into the space the card is given. It is one of the
// preview's viewers while `overlayVisible` is true. While no frame can be shown it says what
// the preview is doing: nothing (idle), a turning mark (starting) or why it failed.
Item {
    id: root
    // Whether the overlay that holds the card is on screen.
    required property bool overlayVisible

    readonly property bool running: SharePreview.state === SharePreview.Running

    implicitWidth: 320
    implicitHeight: Math.round(root.implicitWidth / Math.max(SharePreview.aspectRatio, 0.1))

    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Live preview of what others see when you share this display")

    Item {
        id: card
        objectName: "sharePreviewCard"
        anchors.centerIn: parent
        // The display's proportions, fitted inside the space offered.
        readonly property real ratio: Math.max(SharePreview.aspectRatio, 0.1)
        width: Math.min(root.width, root.height * ratio)
        height: width / ratio

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: Qt.rgba(0, 0, 0, 0.85)
        }

        SharePreviewImage {
            id: image
            objectName: "sharePreviewImage"
            anchors.fill: parent
            preview: SharePreview
            watching: root.overlayVisible
            // A stale frame never shows.
            opacity: root.running ? 1 : 0
        }

        Text {
            objectName: "sharePreviewStarting"
            anchors.centerIn: parent
            visible: SharePreview.state === SharePreview.Starting
            text: "\u25CC"
            color: "white"
            font.pixelSize: 18
            Accessible.ignored: true
            RotationAnimator on rotation {
                running: SharePreview.state === SharePreview.Starting && root.overlayVisible
                from: 0
                to: 360
                duration: 1200
                loops: Animation.Infinite
            }
        }

        Text {
            objectName: "sharePreviewMessage"
            anchors.fill: parent
            anchors.margins: 16
            visible: SharePreview.state === SharePreview.Failed
            text: SharePreview.message
            color: Qt.rgba(1, 1, 1, 0.8)
            font.pixelSize: 12
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: "transparent"
            border.width: 0.5
            border.color: Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.15)
        }
    }
}
