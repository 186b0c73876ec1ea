import QtQuick
import Mosk.Theme
import Mosk.Web
import Mosk.Notes
import Mosk.Shell

// The web start page: a search-or-address field that opens a new tab, the web pages open in
// tabs ("Open"), and the user's sites ("Your Sites") with the tile that adds one.
Item {
    id: root
    // The tab strip (its roles tabID, isNote, webTab and title); null shows no open pages.
    property TabStore tabStore: null
    // The overlay should become key without focusing the page (before the field takes the keyboard).
    signal overlayFocusWanted()
    // How many rows of open pages are shown.
    property int openPageCount: 0

    // A page opened or chosen here gets what the user types next: the overlay takes the
    // keyboard (a click on a tile or a row does not give it) and the shown page the focus;
    // the keys typed meanwhile wait for the page.
    function open(url, inNewTab) {
        if (!root.tabStore)
            return
        root.holdKeysForPage()
        root.tabStore.openWebsite(url, inNewTab)
        root.overlayFocusWanted()
    }
    function holdKeysForPage() {
        (root.Window.window as OverlayPanel)?.holdKeysForOpeningView()
    }
    function submit() {
        const url = WebAddress.url(field.text)
        if (!WebAddress.isValid(url))
            return
        if (WebAddress.isTooLong(url)) {
            WebPages.tellAddressTooLong()
            return
        }
        field.text = ""
        open(url, true)
    }

    // Chromium starts on the main thread and holds it for a while: it starts here, once this
    // screen has finished coming in, so that opening the first page from it does not wait.
    Timer {
        interval: 400
        running: true
        onTriggered: WebPages.prepare()
    }

    Connections {
        target: WebScreenAddressFocus
        function onRequestChanged() {
            root.overlayFocusWanted()
            field.forceActiveFocus()
        }
    }

    Rectangle {
        id: fieldBox
        objectName: "webScreenField"
        x: 10
        y: 10
        width: parent.width - 20
        height: 30
        radius: 8
        color: Theme.surface
        border.width: field.activeFocus ? 1 : 0.5
        border.color: field.activeFocus ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.7) : Theme.hairline

        SymbolImage {
            id: globe
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            symbol: "globe"
            size: 11
            color: Theme.tertiaryText
        }
        TextInput {
            id: field
            objectName: "webScreenInput"
            activeFocusOnTab: true
            anchors.left: globe.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            clip: true
            font.pixelSize: 13
            color: Theme.text
            selectionColor: Theme.accent
            selectedTextColor: "white"
            selectByMouse: true
            // Nothing pasted is cut to fit: an address too long to open is refused with a word.
            maximumLength: WebAddress.maximumLength
            Accessible.name: qsTr("Search or enter a website")
            Keys.onReturnPressed: root.submit()
            Keys.onEnterPressed: root.submit()
        }
        Text {
            anchors.fill: field
            visible: field.text.length === 0
            verticalAlignment: Text.AlignVCenter
            text: qsTr("Search or enter a website")
            font.pixelSize: 13
            color: Theme.tertiaryText
        }
    }

    Flickable {
        id: scroller
        anchors.top: fieldBox.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: content.implicitHeight + 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            x: 8
            width: scroller.width - 16

            ListSectionHeader {
                objectName: "openHeader"
                title: qsTr("Open")
                visible: root.openPageCount > 0
                height: visible ? implicitHeight : 0
            }
            // Qt 6.4's qmllint reports ids read inside a delegate as unqualified, though QML
            // resolves them through the delegate's creation context.
            // qmllint disable unqualified
            Repeater {
                id: openPages
                objectName: "openPages"
                model: root.tabStore
                delegate: Item {
                    id: rowHolder
                    required property int index
                    required property string tabID
                    required property bool isNote
                    required property WebTab webTab
                    required property string title
                    width: content.width
                    height: isNote ? 0 : row.height
                    visible: !isNote
                    Component.onCompleted: if (!isNote) root.openPageCount += 1
                    Component.onDestruction: if (!isNote) root.openPageCount -= 1
                    OpenPageRow {
                        id: row
                        width: parent.width
                        visible: !rowHolder.isNote && rowHolder.webTab !== null
                        page: rowHolder.webTab
                        title: rowHolder.title
                        onSelected: {
                            root.holdKeysForPage()
                            root.tabStore.select(rowHolder.index)
                            root.overlayFocusWanted()
                        }
                        onClosed: root.tabStore.close(rowHolder.tabID)
                    }
                }
            }

            // qmllint enable unqualified
            Item {
                width: content.width
                height: sitesHeader.height
                ListSectionHeader {
                    id: sitesHeader
                    objectName: "sitesHeader"
                    width: parent.width - (optionsButton.visible ? optionsButton.width : 0)
                    title: qsTr("Your Sites")
                }
                PlainButton {
                    id: optionsButton
                    objectName: "siteOptions"
                    anchors.right: parent.right
                    y: 8
                    width: 22
                    height: 22
                    visible: !SitesStore.showsDefaults
                    Accessible.role: Accessible.ButtonMenu
                    Accessible.name: qsTr("Site options")
                    onClicked: optionsMenu.popupBelow(optionsButton, false, false)
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Down) {
                            event.accepted = true
                            optionsMenu.popupBelow(optionsButton, false, true)
                        }
                    }
                    LinkPointer {}
                    SymbolImage {
                        anchors.centerIn: parent
                        symbol: "ellipsis"
                        size: 11
                        font.weight: Font.DemiBold
                        color: Theme.tertiaryText
                    }
                    ThemedMenu {
                        id: optionsMenu
                        objectName: "siteOptionsMenu"
                        ThemedMenuItem { text: qsTr("Restore Default Sites"); onTriggered: SitesStore.restoreDefaults() }
                    }
                }
            }

            Grid {
                id: grid
                objectName: "sitesGrid"
                readonly property int columnCount: Math.max(1, Math.floor((content.width + 6) / (80 + 6)))
                readonly property real cellWidth: Math.min(108, (content.width - (columnCount - 1) * 6) / columnCount)
                columns: columnCount
                columnSpacing: 6
                rowSpacing: 6
                topPadding: 4
                // qmllint disable unqualified
                Repeater {
                    model: SitesStore.sites
                    delegate: SiteTile {
                        required property var modelData
                        width: grid.cellWidth
                        site: modelData
                        open: root.open
                    }
                }
                // qmllint enable unqualified
                AddSiteTile {
                    objectName: "addSiteTile"
                    width: grid.cellWidth
                }
            }

            Text {
                x: 10
                topPadding: 6
                width: content.width - 10
                text: qsTr("Right-click a site to edit or remove it. Drag to reorder.")
                font.pixelSize: 11
                color: Theme.tertiaryText
                wrapMode: Text.Wrap
            }
        }
    }
}
