import QtQuick
import Mosk.Theme
import Mosk.Share
import Mosk.Home

// The home screen's mode panel in every mode of the "Quib" window, two by two, over what the
// share settings keep out at the moment of rendering.
Rectangle {
    id: root
    readonly property var modes: [
        { name: "ready", target: ShareTarget.None, on: false, starting: false, shared: false, copying: true },
        { name: "starting", target: ShareTarget.None, on: false, starting: true, shared: false, copying: true },
        { name: "on", target: ShareTarget.Window, on: true, starting: false, shared: false, copying: true },
        { name: "beingShared", target: ShareTarget.Window, on: true, starting: false, shared: true, copying: true },
        { name: "entireScreen", target: ShareTarget.EntireScreen, on: true, starting: false, shared: true, copying: true },
        { name: "entireScreenCaptured", target: ShareTarget.EntireScreenCaptured, on: false, starting: false, shared: false, copying: true },
        { name: "needsPermission", target: ShareTarget.None, on: false, starting: false, shared: false, copying: false }
    ]

    width: grid.width + 32
    height: grid.height + 32
    color: Theme.panel

    Grid {
        id: grid
        x: 16
        y: 16
        columns: 2
        spacing: 16
        Repeater {
            model: root.modes
            QuibModePanel {
                id: panel
                required property var modelData
                width: 416
                modeState: QuibModeState {
                    target: panel.modelData.target
                    isOn: panel.modelData.on
                    isStarting: panel.modelData.starting
                    isBeingShared: panel.modelData.shared
                    hasScreenRecording: panel.modelData.copying
                }
                keptOut: KeptOutItems {
                    isOn: panel.modelData.on
                    resolvesApps: true
                }
            }
        }
    }
}
