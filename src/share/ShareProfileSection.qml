import QtQuick
import Mosk.Theme
import Mosk.Share

// The "Profile" group of the share screen: one chip per profile (a click makes it the active
// one; a right click offers Rename… and Delete…), the New Profile chip, and below them one row
// by `mode`: the active profile's summary with Rename and Delete, or the name editor for a
// new profile or a new name. Deleting asks first, through `deleteWanted`: the screen owns the
// confirmation. The section keeps only its editing state; profiles change through `settings`.
ThemedGroup {
    id: root
    required property ShareSettings settings
    // "idle", "new", "rename" or "confirmDelete".
    property string mode: "idle"
    // The profile being renamed or deleted (in "new" mode the one active when it opened).
    property string target: ""
    property string name: ""

    readonly property var setups: root.settings.setups
    readonly property string activeName: {
        const active = root.setups.find(setup => setup.id === root.settings.activeSetupID)
        return active ? active.name : ""
    }
    readonly property bool nameIsValid: {
        root.setups  // checked again whenever the profiles change
        return ShareChoices.isValidProfileName(root.name, root.mode === "rename" ? root.target : "")
    }
    // A profile's delete was asked for: confirm it, then call confirmDelete() or cancelDelete().
    signal deleteWanted(string id, string name)

    function targetName(): string {
        const found = root.setups.find(setup => setup.id === root.target)
        return found ? found.name : root.activeName
    }
    function start(newMode: string, id: string) {
        root.target = id
        root.name = newMode === "rename" ? targetName() : ""
        root.mode = newMode
        if (newMode === "confirmDelete")
            root.deleteWanted(id, targetName())
        else
            focusLater.restart()
    }
    function save() {
        if (!root.nameIsValid)
            return
        if (root.mode === "new")
            root.settings.addSetup(root.name.trim())
        else if (root.mode === "rename" && root.target !== "")
            root.settings.renameSetup(root.target, root.name.trim())
        root.mode = "idle"
    }
    function confirmDelete() {
        if (root.target !== "")
            root.settings.removeSetup(root.target)
        root.mode = "idle"
    }
    function cancelDelete() {
        root.mode = "idle"
    }

    // The name field takes the keyboard one turn of the event loop later, once it exists.
    Timer {
        id: focusLater
        interval: 0
        onTriggered: {
            if (editorLoader.item)
                (editorLoader.item as ProfileNameEditor).focusField()
        }
    }

    title: qsTr("Profile")
    footer: qsTr("Make one for each client or team. Each profile remembers what's hidden below. Pick one before a call, here or in the tray menu.")

    Item {
        width: root.width
        implicitHeight: chips.implicitHeight + 24

        ChipFlow {
            id: chips
            objectName: "profileChips"
            x: 12
            y: 12
            width: parent.width - 24
            height: implicitHeight
            spacing: 6

            // qmllint disable unqualified
            Repeater {
                model: root.setups
                ProfileChip {
                    required property var modelData
                    objectName: "profileChip"
                    text: modelData.name
                    isOn: modelData.id === root.settings.activeSetupID
                    canDelete: root.setups.length >= 2
                    onActivated: {
                        root.mode = "idle"
                        root.settings.activateSetup(modelData.id)
                    }
                    onRenameWanted: root.start("rename", modelData.id)
                    onDeleteWanted: root.start("confirmDelete", modelData.id)
                }
            }
            // qmllint enable unqualified
            ProfileChip {
                objectName: "newProfileChip"
                text: qsTr("New Profile")
                isNew: true
                onActivated: root.start("new", root.settings.activeSetupID)
            }
        }
    }

    ThemedRow {
        objectName: "profileRow"
        visible: root.mode === "idle" || root.mode === "confirmDelete"
        width: root.width
        title: root.activeName
        detail: ShareChoices.profileSummary(root.settings.hidesPrivateApps, root.settings.privateApps.length,
                                            root.settings.privateWindows.length)
        // qmllint disable unqualified
        control: Component {
            Row {
                spacing: 6
                ThemedButton {
                    // The name field and the confirmation that follow take the keys.
                    readonly property bool takesKeyboardOnPress: true
                    objectName: "renameButton"
                    title: qsTr("Rename")
                    onClicked: root.start("rename", root.settings.activeSetupID)
                }
                ThemedButton {
                    readonly property bool takesKeyboardOnPress: true
                    objectName: "deleteButton"
                    visible: root.setups.length >= 2
                    title: qsTr("Delete")
                    role: "destructive"
                    onClicked: root.start("confirmDelete", root.settings.activeSetupID)
                }
            }
        }
        // qmllint enable unqualified
    }

    Loader {
        id: editorLoader
        objectName: "profileEditor"
        active: root.mode === "new" || root.mode === "rename"
        visible: active
        width: root.width
        // qmllint disable unqualified
        sourceComponent: ProfileNameEditor {
            width: root.width
            caption: root.mode === "new"
                ? qsTr("New profile, starting with the same choices as “%1”").arg(root.activeName)
                : qsTr("Rename “%1”").arg(root.targetName())
            confirmTitle: root.mode === "new" ? qsTr("Create") : qsTr("Save")
            name: root.name
            canSave: root.nameIsValid
            onEdited: text => root.name = text
            onSaveWanted: root.save()
            onCancelWanted: root.mode = "idle"
        }
        // qmllint enable unqualified
    }
}
