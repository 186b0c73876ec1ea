import QtQuick
import Mosk.Theme

// The kit's menu, confirmation sheet and focus ring, for people to look at in both
// appearances: the gallery opens the menu (its own window) and the sheet, and puts the
// keyboard on a button as Tab would.
Rectangle {
    width: 380
    height: 240
    color: Theme.panel

    Row {
        x: 12
        y: 12
        spacing: 8
        ThemedButton { objectName: "menuOpener"; title: "Options" }
        ThemedButton { objectName: "ringedButton"; title: "Keyboard focus" }
        FlatIconButton { objectName: "ringedIcon"; title: "Settings"; symbol: "gearshape" }
    }
    ListRow {
        objectName: "ringedRow"
        x: 8
        y: 48
        width: 364
        title: "Standup"
        subtitle: "What I did yesterday"
    }

    ThemedMenu {
        objectName: "galleryMenu"
        ThemedMenuSection { title: "Add to" }
        ThemedMenuItem { text: "Quick Notes"; checkable: true; checked: true }
        ThemedMenuItem { text: "Standup"; checkable: true }
        ThemedMenuItem { text: "Export…"; enabled: false }
        ThemedMenuSeparator {}
        ThemedMenuItem { text: "Delete Note…"; role: "destructive" }
    }
    ConfirmationSheet {
        objectName: "gallerySheet"
        title: "Delete “Standup”?"
        message: "This can’t be undone."
        actionTitle: "Delete Note"
    }
}
