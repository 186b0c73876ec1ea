import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Mosk.Theme
import Mosk.Presenting

// What voice following is doing, as a pill: nothing while off; a spinner or a progress ring
// with the status text while preparing; the level meter while listening; the failure message
// with a Dismiss button after a failure. (There is no microphone settings pane to link to on
// this desktop, so the failure pill never offers "Settings…".)
Item {
    id: root
    // Null while there is no voice follower: shows nothing.
    required property VoiceFollowing follower
    readonly property int kind: follower !== null ? follower.kind : VoiceFollowing.Off

    implicitWidth: Math.max(preparing.visible ? preparing.implicitWidth : 0,
                            listening.opacity > 0 ? listening.implicitWidth : 0,
                            failed.visible ? failed.implicitWidth + 24 : 0)
    implicitHeight: Math.max(preparing.visible ? preparing.implicitHeight : 0,
                             listening.opacity > 0 ? listening.implicitHeight : 0,
                             failed.visible ? failed.implicitHeight : 0)

    Pill {
        id: preparing
        objectName: "preparingPill"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.kind === VoiceFollowing.Preparing

        BusyIndicator {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.follower !== null && !root.follower.hasProgress
            running: visible
            implicitWidth: 14
            implicitHeight: 14
        }
        Canvas {
            id: ring
            anchors.verticalCenter: parent.verticalCenter
            visible: root.follower !== null && root.follower.hasProgress
            width: 14
            height: 14
            readonly property real value: root.follower !== null ? root.follower.progress : 0
            onValueChanged: requestPaint()
            onPaint: {
                const context = getContext("2d");
                context.reset();
                context.lineWidth = 2;
                context.strokeStyle = Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.15);
                context.beginPath();
                context.arc(7, 7, 6, 0, 2 * Math.PI);
                context.stroke();
                context.strokeStyle = Theme.accent;
                context.beginPath();
                context.arc(7, 7, 6, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * value);
                context.stroke();
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.follower !== null ? root.follower.text : ""
            font.pixelSize: 13
            color: Theme.text
        }
    }

    Pill {
        id: listening
        objectName: "listeningPill"
        anchors.horizontalCenter: parent.horizontalCenter
        opacity: root.kind === VoiceFollowing.Listening ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: 200
            }
        }

        LevelMeter {
            anchors.verticalCenter: parent.verticalCenter
            level: root.follower !== null ? root.follower.level : 0
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Listening — just start speaking")
            font.pixelSize: 13
            color: Theme.text
        }
    }

    Pill {
        id: failed
        objectName: "failedPill"
        anchors.horizontalCenter: parent.horizontalCenter
        // The widest the pill may be; the message's width follows from it, never from the
        // pill's own width, which follows from the message.
        readonly property real widest: root.parent ? root.parent.width - 24 : Infinity
        width: Math.min(implicitWidth, widest)
        visible: root.kind === VoiceFollowing.Failed

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "mic.slash"
            size: 13
            color: "orange"
        }
        Text {
            objectName: "failureMessage"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(failed.widest - 24 - 40 - 16, 60))
            text: root.follower !== null ? root.follower.text : ""
            // Whole: the message says what to do about it.
            wrapMode: Text.Wrap
            maximumLineCount: 5
            elide: Text.ElideRight
            font.pixelSize: 13
            color: Theme.text
        }
        T.AbstractButton {
            objectName: "dismissButton"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 16
            implicitHeight: 16
            Accessible.name: qsTr("Dismiss")
            Accessible.role: Accessible.Button
            contentItem: SymbolImage {
                symbol: "xmark"
                size: 11
                color: Theme.secondaryText
                // In the content, not on the button (see ControlButton).
                LinkPointer {}
            }
            onClicked: {
                if (root.follower !== null) {
                    root.follower.dismissFailure();
                }
            }
        }
    }
}
