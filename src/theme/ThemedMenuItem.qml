import QtQml

// One entry of a ThemedMenu: its text, the destructive role ("destructive": drawn in
// `Theme.live`), whether it can be chosen, and a check mark when `checked`. A menu with a
// `checkable` item keeps a column for the marks, so that the texts line up. `triggered()`
// runs after the menu has closed.
QtObject {
    property string text
    property string role
    property bool enabled: true
    property bool checkable: false
    property bool checked: false
    readonly property string kind: "item"
    signal triggered()
}
