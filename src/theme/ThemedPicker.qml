import QtQuick
import QtQuick.Templates as T
import Mosk.Theme

// A pop-up picker: a face like the kit's button (12 medium `Theme.text` on `Theme.chip`,
// corner radius 6, 24 high) showing the selected option with a chevron, as wide as its widest
// option. A click, Space, Return or an arrow key opens the list of options over the face,
// the selected one under the pointer with a check mark, drawn as the kit's menus are (24-high
// rows on `Theme.surface`, the highlight in `Theme.accent`); an option may carry a colour
// swatch before its title, and separators split the list. The list is a pop-up inside the
// overlay's window. `selection` is the caller's value; picking
// another option reports it through `activated(value)`, which the caller writes to its model
// (`selection` follows it); a selection that matches no option shows an empty face.
// In the open list the arrow keys, Home, End and a typed first letter move the highlight,
// Return or Space pick it, Escape and Tab close the list leaving everything as it was.
Item {
    id: root
    // Tab or Shift+Tab brought the keyboard here: the focus ring shows.
    readonly property bool keyboardFocus: KeyboardFocus.shown
    // The choices in order: {value, title, swatch (a colour, optional)}, or {separator: true}.
    property var options: []
    property var selection
    // For screen readers: what the picker sets (the picker shows no label of its own).
    property string label
    readonly property int selectedIndex: indexOf(selection)
    readonly property bool opened: list.opened
    // The option under the pointer or the keyboard's highlight in the open list; -1 for none.
    property int highlightedIndex: -1
    readonly property bool hasSwatches: options.some(option => option.swatch !== undefined)
    signal activated(var value)

    function indexOf(value: var): int {
        for (let index = 0; index < options.length; ++index) {
            if (!options[index].separator && options[index].value === value)
                return index
        }
        return -1
    }
    function open() {
        if (!root.enabled || root.options.length === 0)
            return
        root.highlightedIndex = root.selectedIndex >= 0 ? root.selectedIndex : root.nextChoice(-1, 1)
        list.open()
    }
    // Closes the list; picking an option other than the selected one reports it.
    function choose(index: int) {
        list.close()
        const option = root.options[index]
        if (option !== undefined && !option.separator && option.value !== root.selection)
            root.activated(option.value)
    }
    // The next option from `index` in `direction` that is no separator; `index` at the end.
    function nextChoice(index: int, direction: int): int {
        for (let next = index + direction; next >= 0 && next < root.options.length; next += direction) {
            if (!root.options[next].separator)
                return next
        }
        return index
    }
    // The next option after the highlight whose title starts with `text`, round the list.
    function matchingChoice(text: string): int {
        const count = root.options.length
        for (let step = 1; step <= count; ++step) {
            const index = (Math.max(root.highlightedIndex, -1) + step + count) % count
            const option = root.options[index]
            if (!option.separator && option.title.toLowerCase().startsWith(text.toLowerCase()))
                return index
        }
        return root.highlightedIndex
    }
    function titleOf(index: int): string {
        return index >= 0 ? root.options[index].title : ""
    }

    implicitWidth: 8 + (hasSwatches ? 20 : 0) + widestTitle + 6 + 12 + 6
    implicitHeight: 24
    opacity: enabled ? 1 : 0.5
    activeFocusOnTab: true
    Accessible.role: Accessible.ComboBox
    Accessible.name: label
    Accessible.description: titleOf(selectedIndex)
    Accessible.focusable: true
    Accessible.onPressAction: root.open()
    FocusRing {
        shown: root.keyboardFocus
        radius: 6
    }

    readonly property real widestTitle: {
        let widest = 0
        for (const option of options) {
            if (!option.separator)
                widest = Math.max(widest, Math.ceil(metrics.advanceWidth(option.title)))
        }
        return widest
    }
    FontMetrics {
        id: metrics
        font: faceTitle.font
    }

    Keys.onPressed: event => {
        if (!list.opened) {
            switch (event.key) {
            case Qt.Key_Space:
            case Qt.Key_Return:
            case Qt.Key_Enter:
            case Qt.Key_Up:
            case Qt.Key_Down:
                root.open()
                event.accepted = true
            }
            return
        }
        switch (event.key) {
        case Qt.Key_Up:
            root.highlightedIndex = root.nextChoice(root.highlightedIndex, -1)
            break
        case Qt.Key_Down:
            root.highlightedIndex = root.nextChoice(root.highlightedIndex, 1)
            break
        case Qt.Key_Home:
            root.highlightedIndex = root.nextChoice(-1, 1)
            break
        case Qt.Key_End:
            root.highlightedIndex = root.nextChoice(root.options.length, -1)
            break
        case Qt.Key_Space:
        case Qt.Key_Return:
        case Qt.Key_Enter:
            root.choose(root.highlightedIndex)
            break
        case Qt.Key_Escape:
            list.close()
            break
        case Qt.Key_Tab:
        case Qt.Key_Backtab:
            // Closes the list and lets the key move the focus on.
            list.close()
            return
        default:
            if (event.text.length === 1 && event.text.trim().length === 1)
                root.highlightedIndex = root.matchingChoice(event.text)
            else
                return
        }
        event.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Theme.chip
        antialiasing: true
    }
    Row {
        x: 8
        height: parent.height
        spacing: 6
        Swatch {
            objectName: "pickerSwatch"
            visible: root.hasSwatches
            anchors.verticalCenter: parent.verticalCenter
            color: root.selectedIndex >= 0 && root.options[root.selectedIndex].swatch !== undefined ? root.options[root.selectedIndex].swatch : "transparent"
            outlined: root.selectedIndex >= 0 && root.options[root.selectedIndex].swatch !== undefined
        }
        Text {
            id: faceTitle
            objectName: "pickerTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: root.width - x - 8 - 12 - 6
            text: root.titleOf(root.selectedIndex)
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.text
            elide: Text.ElideRight
        }
    }
    SymbolImage {
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        symbol: "chevron.up.chevron.down"
        size: 10
        color: Theme.secondaryText
    }
    MouseArea {
        objectName: "pickerArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onPressed: {
            root.forceActiveFocus(Qt.MouseFocusReason)
            if (list.opened)
                list.close()
            else
                root.open()
        }
    }

    // The title of an option in the list starts where the face's does.
    readonly property int rowHeight: 24
    readonly property int listPadding: 5
    readonly property int rowTextStart: 26

    ThemedPopover {
        id: list
        objectName: "pickerList"
        x: 8 - root.listPadding - root.rowTextStart
        // The selected option's row lies over the face.
        y: (root.height - root.rowHeight) / 2 - root.listPadding - rows.offsetOf(Math.max(root.selectedIndex, 0))
        padding: root.listPadding
        fill: Theme.surface
        cornerRadius: 8
        // Reaches at least to the face's right end.
        contentWidth: Math.max(rows.implicitWidth, root.width - x - 2 * root.listPadding)
        contentHeight: rows.implicitHeight
        // The face keeps the keyboard while the list is open: its keys move the highlight.
        focus: false
        closePolicy: T.Popup.CloseOnPressOutsideParent
        onClosed: root.highlightedIndex = -1

        Column {
            id: rows
            width: list.availableWidth
            // The height of the rows above `index`.
            function offsetOf(index: int): real {
                let offset = 0
                for (let before = 0; before < index; ++before)
                    offset += root.options[before].separator ? 9 : root.rowHeight
                return offset
            }

            // Qt 6.4's qmllint reports every id of this file read inside a delegate as
            // unqualified, though QML resolves it through the delegate's creation context.
            // qmllint disable unqualified
            Repeater {
                model: root.options
                Item {
                    id: row
                    required property var modelData
                    required property int index
                    readonly property bool separator: modelData.separator === true
                    readonly property bool highlighted: !separator && index === root.highlightedIndex
                    readonly property bool selected: !separator && index === root.selectedIndex
                    objectName: "pickerOption" + index
                    width: rows.width
                    implicitWidth: separator ? 0 : content.x + content.implicitWidth + 12
                    implicitHeight: separator ? 9 : root.rowHeight
                    Accessible.role: separator ? Accessible.Separator : Accessible.MenuItem
                    Accessible.name: separator ? "" : modelData.title
                    Accessible.checkable: !separator
                    Accessible.checked: selected

                    Rectangle {
                        visible: row.separator
                        x: 8
                        width: parent.width - 16
                        height: 1
                        anchors.verticalCenter: parent.verticalCenter
                        color: Theme.hairline
                    }
                    Rectangle {
                        visible: row.highlighted
                        anchors.fill: parent
                        radius: 5
                        color: Theme.accent
                        antialiasing: true
                    }
                    SymbolImage {
                        visible: row.selected
                        x: 8
                        width: 12
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "checkmark"
                        size: 10
                        font.weight: Font.Bold
                        color: row.highlighted ? "white" : Theme.text
                    }
                    Row {
                        id: content
                        visible: !row.separator
                        x: root.rowTextStart
                        height: parent.height
                        spacing: 6
                        Swatch {
                            visible: root.hasSwatches
                            anchors.verticalCenter: parent.verticalCenter
                            color: row.modelData.swatch !== undefined ? row.modelData.swatch : "transparent"
                            outlined: row.modelData.swatch !== undefined
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.separator ? "" : row.modelData.title
                            font: faceTitle.font
                            color: row.highlighted ? "white" : Theme.text
                        }
                    }
                    MouseArea {
                        enabled: !row.separator
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onEntered: root.highlightedIndex = row.index
                        onClicked: root.choose(row.index)
                    }
                }
            }
            // qmllint enable unqualified
        }
    }

    // A 14 × 14 square of the colour with corners of radius 3 along its outline, outlined by a
    // 1-point line in the separator colour along its edge.
    component Swatch: Rectangle {
        property bool outlined: true
        width: 14
        height: 14
        radius: 3.5
        border.width: outlined ? 1 : 0
        border.color: Theme.hairline
        antialiasing: true
    }
}
