import QtQml

// One entry of a ThemedMenu made from a model, whichever kind it is: an item ("item", with
// `text`, `role` and `enabled`), a section title ("section", with `title`) or a "separator".
QtObject {
    property string kind: "item"
    property string text
    property string title
    property string role
    property bool enabled: true
    property bool checkable: false
    property bool checked: false
    signal triggered()
}
