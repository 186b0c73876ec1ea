import QtQml

// The small title of a section of a ThemedMenu's entries; a section after other entries
// starts with a hairline.
QtObject {
    property string title
    readonly property string kind: "section"
}
