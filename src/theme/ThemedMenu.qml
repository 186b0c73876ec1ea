import QtQuick
import Mosk.Theme

// A menu of the kit, in a pop-up window of its own (MenuWindow), so that it may be larger
// than the window it belongs to and a press anywhere outside it closes it. Its entries are
// ThemedMenuItem (text, destructive role, disabled, check mark), ThemedMenuSeparator and
// ThemedMenuSection, or an Instantiator of them for entries made from a model; they are read
// each time the menu opens. Items are 24 high, on `Theme.surface` with a hairline edge and
// corner radius 8; the item under the pointer or chosen with the arrow keys is filled with
// `Theme.accent` (`Theme.live` for a destructive one) in white. Keys while it is open: Up,
// Down, Home, End and a letter move the highlight over the enabled items, Return, Enter and
// Space choose, Escape closes; no other window sees them. A choice closes the menu, then
// runs the item's `triggered()`. Nothing of it is made before it first opens.
Item {
    id: root
    default property list<QtObject> entries
    readonly property bool opened: menuState.opened
    // The highlighted entry (an index into the entries as shown), -1 for none.
    readonly property int currentIndex: menuState.current
    // The menu's window while it exists (made when the menu first opens).
    readonly property MenuWindow window: loader.item as MenuWindow
    // The menu closed, whether by a choice, by Escape or by a press outside it.
    signal closed()

    width: 0
    height: 0
    visible: false

    // At a point of `target` (a context menu where the click was).
    function popup(target: Item, x: real, y: real) {
        show(target, Qt.rect(x, y, 0, 0), false, false)
    }
    // Under `target`, its left edge on the target's (its right edge when `alignRight`); a menu
    // opened from the keyboard (`byKeyboard`) starts with its first enabled item highlighted.
    function popupBelow(target: Item, alignRight: bool, byKeyboard: bool) {
        show(target, Qt.rect(0, 0, target.width, target.height), alignRight, byKeyboard)
    }
    function close() {
        if (!menuState.opened)
            return
        menuState.opened = false
        menuState.current = -1
        if (root.window)
            root.window.close()
        root.closed()
    }

    function show(target: Item, anchor: rect, alignRight: bool, byKeyboard: bool) {
        if (target === null)
            return
        const shown = []
        for (let i = 0; i < root.entries.length; ++i)
            menuState.expand(root.entries[i], shown)
        menuState.shownEntries = shown
        menuState.current = byKeyboard ? menuState.step(-1, 1) : -1
        loader.active = true
        menuState.opened = true
        root.window.popup(target, anchor, alignRight)
    }

    // Its functions carry no type annotations: Qt 6.4's qmllint crashes (depending on the
    // memory layout) compiling the typed ones that call each other.
    QtObject {
        id: menuState
        property bool opened: false
        property var shownEntries: []
        property int current: -1
        // The widest entry's natural width and the entries' height together.
        property real widest: 0
        property real tall: 0
        readonly property bool checkColumn: {
            for (let i = 0; i < shownEntries.length; ++i) {
                if (shownEntries[i].kind === "item" && shownEntries[i].checkable)
                    return true
            }
            return false
        }

        // An Instantiator stands for the entries it made.
        function expand(entry, list) {
            if (typeof entry.objectAt === "function") {
                for (let i = 0; i < entry.count; ++i)
                    list.push(entry.objectAt(i))
            } else {
                list.push(entry)
            }
        }
        function selectable(index) {
            const entry = shownEntries[index]
            return entry !== undefined && entry.kind === "item" && entry.enabled
        }
        // The next enabled item from `from` in direction `direction`, round the end; `from`
        // itself when there is none.
        function step(from, direction) {
            const count = shownEntries.length
            let index = from < 0 && direction < 0 ? count : from
            for (let n = 0; n < count; ++n) {
                index = (index + direction + count) % count
                if (selectable(index))
                    return index
            }
            return from
        }
        function startingWith(text) {
            const wanted = text.toLowerCase()
            const count = shownEntries.length
            for (let n = 1; n <= count; ++n) {
                const index = (Math.max(current, 0) + n) % count
                if (selectable(index) && shownEntries[index].text.toLowerCase().startsWith(wanted))
                    return index
            }
            return current
        }
        function measure(views) {
            let wide = 0
            let high = 0
            for (let i = 0; i < views.count; ++i) {
                const view = views.itemAt(i)
                if (view) {
                    wide = Math.max(wide, view.naturalWidth)
                    high += view.height
                }
            }
            widest = wide
            tall = high
        }
        function trigger(index) {
            if (!selectable(index))
                return
            const entry = shownEntries[index]
            root.close()
            entry.triggered()
        }
    }

    // Qt 6.4's qmllint reports every id of this file read inside a Component or a delegate as
    // unqualified, though QML resolves it through the component's creation context.
    // qmllint disable unqualified
    Loader {
        id: loader
        active: false
        sourceComponent: MenuWindow {
            id: window
            objectName: "menuWindow"
            radius: 8
            width: Math.ceil(Math.min(320, Math.max(160, menuState.widest))) + 10
            height: Math.ceil(menuState.tall) + 10
            onDismissed: root.close()
            Component.onCompleted: window.keyTarget = content

            // Sized by the window's own width and height, which are right at once, rather than
            // by its root item, which follows only when the window system has resized it.
            Rectangle {
                width: window.width
                height: window.height
                radius: window.radius
                antialiasing: true
                color: Theme.surface
                border.width: 1
                // Opaque: without a compositor a translucent edge would show black.
                border.color: Qt.tint(Theme.surface, Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.16))
            }

            FocusScope {
                id: content
                objectName: "menuContent"
                width: window.width
                height: window.height
                focus: true
                Accessible.role: Accessible.PopupMenu

                Keys.onPressed: event => {
                    event.accepted = true
                    switch (event.key) {
                    case Qt.Key_Up:
                        menuState.current = menuState.step(menuState.current, -1)
                        break
                    case Qt.Key_Down:
                        menuState.current = menuState.step(menuState.current, 1)
                        break
                    case Qt.Key_Home:
                        menuState.current = menuState.step(-1, 1)
                        break
                    case Qt.Key_End:
                        menuState.current = menuState.step(menuState.shownEntries.length, -1)
                        break
                    case Qt.Key_Return:
                    case Qt.Key_Enter:
                    case Qt.Key_Space:
                        menuState.trigger(menuState.current)
                        break
                    case Qt.Key_Escape:
                        root.close()
                        break
                    default:
                        if (event.text.length === 1 && event.text.trim().length === 1)
                            menuState.current = menuState.startingWith(event.text)
                        break
                    }
                }

                HoverHandler {
                    onHoveredChanged: if (!hovered) menuState.current = -1
                }

                Column {
                    x: 5
                    y: 5
                    width: parent.width - 10

                    Repeater {
                        id: entryViews
                        model: menuState.shownEntries
                        onItemAdded: menuState.measure(entryViews)
                        onItemRemoved: menuState.measure(entryViews)
                        delegate: Item {
                            id: entryView
                            required property var modelData
                            required property int index
                            readonly property bool isItem: modelData.kind === "item"
                            readonly property bool isSection: modelData.kind === "section"
                            readonly property bool highlighted: isItem && index === menuState.current
                            readonly property bool destructive: isItem && modelData.role === "destructive"
                            readonly property real textX: 10 + (menuState.checkColumn ? 16 : 0)
                            readonly property real naturalWidth: isItem ? textX + label.implicitWidth + 14
                                                                        : (isSection ? sectionTitle.implicitWidth + 20 : 0)

                            objectName: "menuEntry" + index
                            width: parent.width
                            height: isItem ? 24 : (isSection ? (index > 0 ? 27 : 20) : 9)
                            Accessible.role: isItem ? Accessible.MenuItem : (isSection ? Accessible.StaticText : Accessible.Separator)
                            Accessible.name: isItem ? modelData.text : (isSection ? modelData.title : "")
                            Accessible.checkable: isItem && modelData.checkable
                            Accessible.checked: isItem && modelData.checked
                            Accessible.onPressAction: menuState.trigger(index)

                            Rectangle {
                                objectName: "menuSeparator"
                                visible: !entryView.isItem && (!entryView.isSection || entryView.index > 0)
                                x: 5
                                y: 4
                                width: parent.width - 10
                                height: 1
                                color: Theme.hairline
                            }
                            Text {
                                id: sectionTitle
                                visible: entryView.isSection
                                x: 10
                                anchors.bottom: parent.bottom
                                anchors.bottomMargin: 3
                                text: entryView.isSection ? entryView.modelData.title : ""
                                font.pixelSize: 11
                                font.weight: Font.DemiBold
                                color: Theme.tertiaryText
                            }

                            Rectangle {
                                objectName: "menuHighlight"
                                anchors.fill: parent
                                visible: entryView.highlighted
                                radius: 5
                                antialiasing: true
                                color: entryView.destructive ? Theme.live : Theme.accent
                            }
                            SymbolImage {
                                objectName: "menuCheckMark"
                                visible: entryView.isItem && entryView.modelData.checked
                                x: 7
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: "checkmark"
                                size: 11
                                color: label.color
                            }
                            Text {
                                id: label
                                objectName: "menuEntryText"
                                visible: entryView.isItem
                                x: entryView.textX
                                width: Math.min(implicitWidth, parent.width - x - 10)
                                anchors.verticalCenter: parent.verticalCenter
                                text: entryView.isItem ? entryView.modelData.text : ""
                                font.pixelSize: 13
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: !entryView.isItem || !entryView.modelData.enabled ? Theme.tertiaryText
                                       : (entryView.highlighted ? "white" : (entryView.destructive ? Theme.live : Theme.text))
                            }
                            MouseArea {
                                anchors.fill: parent
                                enabled: entryView.isItem
                                hoverEnabled: true
                                onEntered: menuState.current = menuState.selectable(entryView.index) ? entryView.index : -1
                                onClicked: menuState.trigger(entryView.index)
                            }
                        }
                    }
                }
            }
        }
    }
    // qmllint enable unqualified
}
