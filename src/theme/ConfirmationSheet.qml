import QtQuick
import Mosk.Theme

// A confirmation inside the window it belongs to, never a window of its own (a window would
// take the keyboard from a panel that is not to be activated): over a dimmed cover of its
// parent, a card with the title, the message, Cancel and one action button (`actionTitle`,
// destructive unless `role` says otherwise). While it is open nothing under the cover takes
// the pointer, the keyboard stays in the card (Tab and Shift+Tab go between its two buttons),
// Escape and Cancel close it with `canceled()` and the action button with `accepted()`;
// `closed()` follows either. Cancel has the keyboard first and is the default button: Return
// and Enter press it, Space presses the button with the focus. The keyboard then goes back
// to the item that had it. The card is made when the sheet first opens.
FocusScope {
    id: root
    property string title
    property string message
    property string actionTitle
    // "destructive" (the default) or another standard role name; empty for none.
    property string role: "destructive"
    readonly property bool opened: visible
    signal accepted()
    signal canceled()
    signal closed()

    anchors.fill: parent
    z: 1000
    visible: false

    // `byKeyboard`: the keyboard asked for it (a menu chosen with the keys): the focus ring
    // shows on the button that has the keyboard.
    function open(byKeyboard: bool) {
        if (visible)
            return
        sheetState.previousFocus = root.Window.activeFocusItem
        sheetState.previousRing = sheetState.previousFocus !== null && sheetState.previousFocus.KeyboardFocus.shown
        card.active = true
        visible = true
        sheetState.cancelButton.forceActiveFocus(byKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)
    }
    function cancel() {
        if (sheetState.finish()) {
            root.canceled()
            root.closed()
        }
    }
    function accept() {
        if (sheetState.finish()) {
            root.accepted()
            root.closed()
        }
    }

    QtObject {
        id: sheetState
        // The item that had the keyboard (any item: its ring is read from its attached
        // KeyboardFocus, which the item types do not declare).
        property var previousFocus: null
        property bool previousRing: false
        // The card's Cancel, once the card is made.
        property Item cancelButton: null
        // Closes the sheet and gives the keyboard back; false when it was not open.
        function finish(): bool {
            if (!root.visible)
                return false
            root.visible = false
            const previous = previousFocus
            previousFocus = null
            if (previous !== null && previous.visible)
                previous.forceActiveFocus(previousRing ? Qt.TabFocusReason : Qt.OtherFocusReason)
            return true
        }
    }

    Keys.onEscapePressed: root.cancel()
    // Every other key stays in the sheet.
    Keys.onPressed: event => event.accepted = true

    Rectangle {
        objectName: "sheetCover"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.22)
    }
    // Nothing under the cover takes a press, a wheel or the hover.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }

    // Qt 6.4's qmllint reports every id of this file read inside a Component as unqualified,
    // though QML resolves it through the component's creation context.
    // qmllint disable unqualified
    Loader {
        id: card
        active: false
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(12, Math.min(48, (root.height - height) / 3))
        width: Math.min(320, root.width - 32)
        sourceComponent: Item {
            objectName: "sheetCard"
            height: column.implicitHeight + 32

            HandShadow {
                anchors.fill: parent
                radius: 12
                blur: 12
                offsetY: 4
                strength: 0.25
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                antialiasing: true
                color: Theme.surface
                border.width: 0.5
                border.color: Theme.hairline
            }
            Column {
                id: column
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 6
                Accessible.role: Accessible.AlertMessage
                Accessible.name: root.title

                Text {
                    objectName: "sheetTitle"
                    width: parent.width
                    text: root.title
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Theme.text
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "sheetMessage"
                    width: parent.width
                    visible: text.length > 0
                    text: root.message
                    font.pixelSize: 12
                    color: Theme.secondaryText
                    wrapMode: Text.Wrap
                }
                Item {
                    width: parent.width
                    height: 10
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    ThemedButton {
                        id: cancelButton
                        objectName: "sheetCancel"
                        Component.onCompleted: sheetState.cancelButton = cancelButton
                        title: qsTr("Cancel")
                        isDefault: true
                        KeyNavigation.tab: actionButton
                        KeyNavigation.backtab: actionButton
                        onClicked: root.cancel()
                    }
                    ThemedButton {
                        id: actionButton
                        objectName: "sheetAction"
                        title: root.actionTitle
                        role: root.role
                        KeyNavigation.tab: cancelButton
                        KeyNavigation.backtab: cancelButton
                        onClicked: root.accept()
                    }
                }
            }
        }
    }
    // qmllint enable unqualified
}
