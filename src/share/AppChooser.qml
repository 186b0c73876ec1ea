import QtQuick
import Mosk.Theme
import Mosk.Share

// Chooses installed apps to make private: the desktop's app entries by name (nothing is run),
// filtered by what is typed, each checked with a click or Space; Add (or Return) hands the
// checked ones over in list order, Escape or Cancel closes without a change. Apps already
// private are listed but cannot be checked.
ThemedPopover {
    id: root
    property var apps: []
    property var checked: ({})
    property string filter: ""
    readonly property var shown: apps.filter(app => filter.length === 0
                                             || app.name.toLowerCase().includes(filter.toLowerCase()))
    readonly property var chosen: apps.filter(app => checked[app.id] === true).map(app => app.id)
    signal chose(var ids)

    function openChooser() {
        root.apps = ShareChoices.installedApps()
        root.checked = {}
        root.filter = ""
        root.open()
    }
    function toggle(app: var) {
        if (app.isPrivate)
            return
        const next = Object.assign({}, root.checked)
        next[app.id] = !(next[app.id] === true)
        root.checked = next
    }
    function confirm() {
        const ids = root.chosen
        root.close()
        if (ids.length > 0)
            root.chose(ids)
    }

    width: 300
    height: Math.min(420, parent ? parent.height - 24 : 420)
    onOpened: filterField.forceActiveFocus()

    Column {
        padding: 10
        spacing: 8

        Text {
            text: qsTr("Add Apps")
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.text
        }
        Rectangle {
            width: root.width - 20
            height: 26
            radius: 6
            color: Theme.chip
            TextInput {
                id: filterField
                objectName: "chooserFilter"
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                font.pixelSize: 13
                color: Theme.text
                Accessible.name: qsTr("Find an app")
                onTextEdited: {
                    root.filter = text
                    list.currentIndex = 0
                }
                Keys.onDownPressed: list.incrementCurrentIndex()
                Keys.onUpPressed: list.decrementCurrentIndex()
                Keys.onSpacePressed: event => {
                    if (text.length === 0 && list.currentIndex >= 0)
                        root.toggle(root.shown[list.currentIndex])
                    else
                        event.accepted = false
                }
                Keys.onReturnPressed: root.chosen.length > 0 ? root.confirm()
                                      : (list.currentIndex >= 0 ? root.toggle(root.shown[list.currentIndex]) : undefined)
                Keys.onEscapePressed: root.close()
            }
            Text {
                anchors.fill: filterField
                verticalAlignment: Text.AlignVCenter
                visible: filterField.text.length === 0
                text: qsTr("Find an app")
                font: filterField.font
                color: Theme.tertiaryText
            }
        }
        ListView {
            id: list
            objectName: "chooserList"
            width: root.width - 20
            height: root.height - 20 - 8 * 3 - 26 - 24 - 18
            clip: true
            model: root.shown
            currentIndex: 0
            highlightMoveDuration: 0
            // qmllint disable unqualified
            delegate: Item {
                id: row
                required property var modelData
                required property int index
                readonly property bool isChecked: root.checked[modelData.id] === true
                width: list.width
                height: 30
                opacity: modelData.isPrivate ? 0.45 : 1
                Rectangle {
                    anchors.fill: parent
                    radius: 6
                    color: row.index === list.currentIndex ? Theme.hover : "transparent"
                }
                Row {
                    x: 6
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        symbol: "checkmark"
                        size: 11
                        color: Theme.accent
                        opacity: row.isChecked || row.modelData.isPrivate ? 1 : 0
                    }
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        source: row.modelData.icon
                        sourceSize.width: 40
                        sourceSize.height: 40
                        visible: row.modelData.icon.length > 0
                        asynchronous: true
                    }
                    Item {
                        width: 20
                        height: 20
                        visible: row.modelData.icon.length === 0
                        SymbolImage {
                            anchors.centerIn: parent
                            symbol: "app.dashed"
                            size: 13
                            color: Theme.secondaryText
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.name
                        font.pixelSize: 13
                        color: Theme.text
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        list.currentIndex = row.index
                        root.toggle(row.modelData)
                    }
                }
            }
            // qmllint enable unqualified
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 10
            spacing: 6
            ThemedButton {
                objectName: "chooserCancel"
                title: qsTr("Cancel")
                onClicked: root.close()
            }
            ThemedButton {
                objectName: "chooserAdd"
                title: qsTr("Add")
                isProminent: true
                enabled: root.chosen.length > 0
                onClicked: root.confirm()
            }
        }
    }
}
