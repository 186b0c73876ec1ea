import QtQuick
import Mosk.Theme
import Mosk.Web
import Mosk.Shell

// The address and search field of a web tab. Not focused it shows the tab's short address
// (the host without "www."); focused it shows the whole address to edit. Return loads the
// text and gives the page the keyboard (what is typed meanwhile waits for the page to come
// up); Escape or leaving the field drops the typing.
// Each change of the tab's `addressFocusRequest` focuses the field, after asking for the
// overlay window to take the keyboard (`overlayFocusWanted`).
Rectangle {
    id: root
    required property WebTab tab
    // The overlay should become key without focusing the page.
    signal overlayFocusWanted()

    readonly property bool focused: input.activeFocus
    readonly property alias text: input.text
    readonly property string symbol: (root.tab?.isBlank ?? true) || focused ? "magnifyingglass"
        : (root.tab?.isSecure ? "lock.fill" : "globe")

    implicitHeight: 28
    radius: 8
    antialiasing: true
    color: Theme.surface
    border.width: focused ? 1 : 0.5
    border.color: focused ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.7) : Theme.hairline

    function showShortAddress() { input.text = root.tab?.shortAddress ?? "" }

    Component.onCompleted: showShortAddress()
    Connections {
        // Qt 6.4's qmllint does not see that a web tab is a QObject (its base class is not a
        // QML type).
        // qmllint disable
        target: root.tab
        // qmllint enable
        function onUrlChanged() { if (!input.activeFocus) root.showShortAddress() }
        function onAddressFocusRequestChanged() {
            root.overlayFocusWanted()
            // qmllint disable type
            Qt.callLater(input.forceActiveFocus)
            // qmllint enable type
        }
    }

    SymbolImage {
        id: icon
        objectName: "addressIcon"
        x: 10
        width: 12
        anchors.verticalCenter: parent.verticalCenter
        symbol: root.symbol
        size: 10
        font.weight: Font.DemiBold
        color: Theme.tertiaryText
    }

    TextInput {
        id: input
        objectName: "addressInput"
        anchors.left: icon.right
        anchors.leftMargin: 6
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        clip: true
        font.pointSize: Theme.points(12.5)
        color: Theme.text
        selectionColor: Theme.accent
        selectedTextColor: "white"
        selectByMouse: true
        // Nothing pasted is cut to fit: an address too long to open is refused with a word.
        maximumLength: WebAddress.maximumLength
        Accessible.name: qsTr("Address")
        Accessible.role: Accessible.EditableText

        onActiveFocusChanged: {
            if (activeFocus) {
                text = root.tab?.address ?? ""
                selectAll()
            } else {
                root.showShortAddress()
            }
        }
        Keys.onReturnPressed: submit()
        Keys.onEnterPressed: submit()
        Keys.onEscapePressed: {
            focus = false
            root.showShortAddress()
        }
        function submit() {
            (root.Window.window as OverlayPanel)?.holdKeysForOpeningView()
            root.tab.load(text)
            focus = false
            root.showShortAddress()
            // qmllint disable type
            Qt.callLater(root.tab.focusPage)
            // qmllint enable type
        }
    }

    Text {
        anchors.fill: input
        visible: input.text.length === 0
        verticalAlignment: Text.AlignVCenter
        text: qsTr("Search or enter website")
        font.pointSize: Theme.points(12.5)
        color: Theme.tertiaryText
        elide: Text.ElideRight
    }
}
