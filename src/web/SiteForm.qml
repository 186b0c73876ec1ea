import QtQuick
import Mosk.Theme
import Mosk.Web

// Adds a site (`existing` empty) or edits `existing`: an address, checked as it is typed,
// and an optional name. `done()` closes the form after a save and on Cancel.
Item {
    id: root
    // The site being edited; null when adding.
    property var existing: null
    signal done()

    readonly property bool valid: SitesStore.isAddress(address.text)
    readonly property string example: "notion.so"

    implicitWidth: 300
    implicitHeight: column.implicitHeight + 32

    function confirm() {
        if (!valid)
            return
        if (existing)
            SitesStore.update(existing.id, name.text, address.text)
        else
            SitesStore.add(name.text, address.text)
        done()
    }

    Component.onCompleted: {
        address.text = existing ? existing.url.toString() : ""
        name.text = existing ? existing.name : ""
        address.forceActiveFocus()
    }

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 12

        Text {
            text: root.existing ? qsTr("Edit Site") : qsTr("Add Site")
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.text
        }
        Column {
            width: parent.width
            spacing: 8
            FormField {
                id: address
                objectName: "siteAddress"
                width: parent.width
                placeholder: qsTr("Address, e.g. %1").arg(root.example)
                onAccepted: root.confirm()
                onCancelled: root.done()
            }
            FormField {
                id: name
                objectName: "siteName"
                width: parent.width
                placeholder: qsTr("Name (optional)")
                onAccepted: root.confirm()
                onCancelled: root.done()
            }
        }
        Text {
            objectName: "siteHint"
            visible: address.text.length > 0 && !root.valid
            text: qsTr("Enter a web address, like %1").arg(root.example)
            font.pixelSize: 11
            color: Theme.warning
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            ThemedButton {
                objectName: "siteCancel"
                title: qsTr("Cancel")
                onClicked: root.done()
            }
            ThemedButton {
                objectName: "siteConfirm"
                title: root.existing ? qsTr("Save") : qsTr("Add")
                isProminent: true
                enabled: root.valid
                opacity: enabled ? 1 : 0.5
                onClicked: root.confirm()
            }
        }
    }
}
