import QtQml

// A hairline between two groups of a ThemedMenu's entries.
QtObject {
    readonly property string kind: "separator"
}
