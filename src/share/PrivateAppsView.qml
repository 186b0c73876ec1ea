import QtQuick
import Mosk.Theme
import Mosk.Share

// The private apps and windows of the active profile, and the switch that leaves them out of
// the "Quib" window. Every change goes to `settings` (stored in the active profile) and
// reaches a running "Quib" window at once.
Item {
    id: root
    required property ShareSettings settings

    readonly property var setups: root.settings.setups
    readonly property string activeName: {
        const active = root.setups.find(setup => setup.id === root.settings.activeSetupID)
        return active ? active.name : ""
    }
    // The menus' entries, worked out each time one opens.
    property var appEntries: []
    property var windowEntries: []

    function openAppMenu(byKeyboard: bool) {
        const menu = ShareChoices.appMenu()
        const entries = []
        if (menu.openNow.length > 0) {
            entries.push({ kind: "section", title: qsTr("Open Now") })
            menu.openNow.forEach(app => entries.push({ kind: "item", text: app.name, id: app.id }))
        }
        if (menu.suggested.length > 0) {
            entries.push({ kind: "section", title: qsTr("Suggested") })
            menu.suggested.forEach(app => entries.push({ kind: "item", text: app.name, id: app.id }))
        }
        entries.push({ kind: "separator" })
        entries.push({ kind: "item", text: qsTr("Choose…"), choose: true })
        root.appEntries = entries
        appMenu.popupBelow(addAppRow, false, byKeyboard)
    }
    function openWindowMenu(byKeyboard: bool) {
        const sections = ShareChoices.windowMenu()
        const entries = []
        if (sections.length === 0)
            entries.push({ kind: "item", text: qsTr("No other windows are open"), disabled: true })
        sections.forEach(section => {
            entries.push({ kind: "section", title: section.appName })
            section.windows.forEach(window => entries.push({ kind: "item", text: window.label, id: window.id }))
        })
        root.windowEntries = entries
        windowMenu.popupBelow(addWindowRow, false, byKeyboard)
    }

    ThemedPage {
        objectName: "privateAppsPage"
        anchors.fill: parent

        ThemedGroup {
            objectName: "switchGroup"
            footer: qsTr("Others don't see them in the “Quib” window; you keep using them as usual.")
                + (root.setups.length >= 2 ? qsTr(" These are for the profile “%1”.").arg(root.activeName) : "")
            ThemedToggleRow {
                objectName: "hidesPrivateAppsSwitch"
                width: parent.width
                title: qsTr("Leave these out of the share")
                isOn: root.settings.hidesPrivateApps
                onToggled: on => root.settings.hidesPrivateApps = on
            }
        }

        ThemedGroup {
            objectName: "appsGroup"
            title: qsTr("Apps")
            footer: qsTr("Every window of these apps.")
            Repeater {
                model: root.settings.privateApps
                PrivateItemRow {
                    required property string modelData
                    objectName: "privateAppRow"
                    width: parent ? parent.width : 0
                    title: ShareChoices.appName(modelData)
                    icon: ShareChoices.appIcon(modelData)
                    onRemoveWanted: ShareChoices.removeApp(modelData)
                }
            }
            AddRow {
                id: addAppRow
                objectName: "addAppRow"
                width: parent.width
                title: qsTr("Add App")
                onClicked: root.openAppMenu(addAppRow.keyboardFocus)
            }
        }

        ThemedGroup {
            objectName: "windowsGroup"
            title: qsTr("Windows")
            footer: qsTr("Just one window, like a browser window with another client's tabs; the rest of the app stays in. A window stays out while it's open, even if its title changes. After you quit Quib or the app, it's found again by its title. These are left out of the “Quib” window only, not when you share your entire screen.")
            Repeater {
                model: root.settings.privateWindows
                PrivateItemRow {
                    required property var modelData
                    objectName: "privateWindowRow"
                    width: parent ? parent.width : 0
                    isWindow: true
                    title: modelData.title
                    subtitle: modelData.appName
                    icon: ShareChoices.appIcon(modelData.bundleID)
                    onRemoveWanted: ShareChoices.removeWindow(modelData.id)
                }
            }
            AddRow {
                id: addWindowRow
                objectName: "addWindowRow"
                width: parent.width
                title: qsTr("Add Window")
                onClicked: root.openWindowMenu(addWindowRow.keyboardFocus)
            }
        }
    }

    ThemedMenu {
        id: appMenu
        objectName: "addAppMenu"
        Instantiator {
            model: root.appEntries
            MenuEntry {
                required property var modelData
                kind: modelData.kind
                text: modelData.text ?? ""
                title: modelData.title ?? ""
                onTriggered: {
                    if (modelData.choose)
                        chooser.openChooser()
                    else
                        ShareChoices.addApp(modelData.id)
                }
            }
        }
    }

    ThemedMenu {
        id: windowMenu
        objectName: "addWindowMenu"
        Instantiator {
            model: root.windowEntries
            MenuEntry {
                required property var modelData
                kind: modelData.kind
                text: modelData.text ?? ""
                title: modelData.title ?? ""
                enabled: modelData.disabled !== true
                onTriggered: ShareChoices.addWindow(modelData.id)
            }
        }
    }

    AppChooser {
        id: chooser
        objectName: "appChooser"
        x: (root.width - width) / 2
        y: 12
        onChose: ids => ids.forEach(id => ShareChoices.addApp(id))
    }
}
