import QtQuick
import Mosk.Theme
import Mosk.Settings
import Mosk.Shell
import Mosk.SettingsPanes

// The General settings page: the overlay (opacity, appearance, showing it at launch, its
// place), notes (text sizes, font, the voice language), web (clearing the website data) and the
// app (opening at login). Every preference is read from and written to Preferences at once;
// the login item is the autostart entry (LoginItem), read when the pane is made. The pane's own
// state (the login problem, the confirmation, "Cleared", the voice languages) starts afresh
// each time the pane is made.
Item {
    id: root

    property bool opensAtLogin: LoginItem.isEnabled()
    property string loginError
    property bool clearedData: false
    property string clearError

    // Opacity as the slider writes it: whole twentieths, halves away from zero, within
    // 0.2...1.0.
    function roundedOpacity(value: real): real {
        const twentieths = value < 0 ? -Math.round(-value * 20) : Math.round(value * 20)
        return Math.min(1, Math.max(0.2, twentieths / 20))
    }
    function setOpensAtLogin(wanted: bool) {
        root.loginError = LoginItem.setEnabled(wanted)
        root.opensAtLogin = LoginItem.isEnabled()
    }
    function clearWebsiteData() {
        root.clearError = WebsiteData.clear()
        root.clearedData = root.clearError.length === 0
    }

    VoiceLanguages {
        id: voiceLanguages
    }

    // Qt 6.4's qmllint reports every id of this file read inside a component (a delegate or
    // a Component) as unqualified, though QML resolves it through the component's creation
    // context; 6.4 has no pragma to declare that binding.
    // qmllint disable unqualified
    ThemedPage {
        anchors.fill: parent

        ThemedGroup {
            objectName: "overlayGroup"
            title: qsTr("Overlay")
            ThemedRow {
                objectName: "opacityRow"
                title: qsTr("Background opacity")
                control: Component {
                    Row {
                        spacing: 10
                        ThemedSlider {
                            objectName: "opacitySlider"
                            width: 130
                            anchors.verticalCenter: parent.verticalCenter
                            from: 0.2
                            to: 1
                            stepSize: 0.05
                            value: Preferences.opacity
                            label: qsTr("Background opacity")
                            valueText: percent.text
                            onMoved: value => Preferences.opacity = root.roundedOpacity(value)
                        }
                        Text {
                            id: percent
                            objectName: "opacityText"
                            width: 36
                            anchors.verticalCenter: parent.verticalCenter
                            horizontalAlignment: Text.AlignRight
                            text: Math.round(Preferences.opacity * 100) + Qt.locale().percent
                            font.pixelSize: 12
                            color: Theme.secondaryText
                        }
                    }
                }
            }
            ThemedRow {
                objectName: "appearanceRow"
                title: qsTr("Appearance")
                control: Component {
                    ThemedPicker {
                        objectName: "appearancePicker"
                        label: qsTr("Appearance")
                        options: [
                            { value: Preferences.OverlayAppearance.System, title: qsTr("Match System") },
                            { value: Preferences.OverlayAppearance.Dark, title: qsTr("Always Dark") }
                        ]
                        selection: Preferences.appearance
                        onActivated: value => Preferences.appearance = value
                    }
                }
            }
            ThemedToggleRow {
                objectName: "showAtLaunchRow"
                title: qsTr("Show overlay when Quib opens")
                isOn: Preferences.showOverlayAtLaunch
                onToggled: on => Preferences.showOverlayAtLaunch = on
            }
            ThemedRow {
                objectName: "positionRow"
                title: qsTr("Position")
                control: Component {
                    ThemedButton {
                        objectName: "moveToTopRightButton"
                        title: qsTr("Move to Top-Right")
                        onClicked: {
                            OverlayController.resetPosition()
                            OverlayController.show()
                        }
                    }
                }
            }
        }

        ThemedGroup {
            objectName: "notesGroup"
            title: qsTr("Notes")
            footer: qsTr("Follow My Voice recognizes speech on this computer — nothing is recorded or sent. Wear headphones on calls so the other side isn’t followed instead of you.")
            ThemedRow {
                objectName: "notesSizeRow"
                title: qsTr("Text size")
                control: Component {
                    StepperValue {
                        from: 12
                        to: 48
                        value: Preferences.notesFontSize
                        label: qsTr("Text size")
                        onMoved: value => Preferences.notesFontSize = value
                    }
                }
            }
            ThemedRow {
                objectName: "notesFontRow"
                title: qsTr("Font")
                control: Component {
                    ThemedPicker {
                        objectName: "notesFontPicker"
                        label: qsTr("Font")
                        options: [
                            { value: Preferences.NotesFont.System, title: qsTr("System") },
                            { value: Preferences.NotesFont.Monospaced, title: qsTr("Monospaced") }
                        ]
                        selection: Preferences.notesFont
                        onActivated: value => Preferences.notesFont = value
                    }
                }
            }
            ThemedRow {
                objectName: "presentSizeRow"
                title: qsTr("Teleprompter text size")
                control: Component {
                    StepperValue {
                        from: 16
                        to: 72
                        stepSize: 2
                        value: Preferences.presentFontSize
                        label: qsTr("Teleprompter text size")
                        onMoved: value => Preferences.presentFontSize = value
                    }
                }
            }
            ThemedRow {
                objectName: "voiceLanguageRow"
                title: qsTr("Voice language")
                control: Component {
                    ThemedPicker {
                        objectName: "voiceLanguagePicker"
                        label: qsTr("Voice language")
                        options: {
                            const options = [{ value: "", title: qsTr("Same as System") }]
                            if (voiceLanguages.locales.length > 0)
                                options.push({ separator: true })
                            for (const locale of voiceLanguages.locales)
                                options.push({ value: locale.identifier, title: locale.title })
                            return options
                        }
                        selection: Preferences.voiceLocaleIdentifier
                        onActivated: value => Preferences.voiceLocaleIdentifier = value
                    }
                }
            }
        }

        ThemedGroup {
            objectName: "webGroup"
            title: qsTr("Web")
            footer: qsTr("Signs you out of every website opened in the overlay.")
            ThemedRow {
                objectName: "websiteDataRow"
                title: qsTr("Website data")
                control: Component {
                    ThemedButton {
                        id: clearButton
                        objectName: "clearWebsiteDataButton"
                        title: root.clearedData ? qsTr("Cleared") : qsTr("Clear Website Data…")
                        enabled: !root.clearedData
                        onClicked: clearConfirmation.open(clearButton.keyboardFocus)
                    }
                }
            }
            ThemedRow {
                objectName: "clearErrorRow"
                visible: root.clearError.length > 0
                title: root.clearError
                symbol: "exclamationmark.triangle.fill"
                color: Theme.warning
            }
        }

        ThemedGroup {
            objectName: "appGroup"
            title: qsTr("App")
            ThemedToggleRow {
                objectName: "loginRow"
                title: qsTr("Open Quib at login")
                isOn: root.opensAtLogin
                onToggled: on => root.setOpensAtLogin(on)
            }
            ThemedRow {
                objectName: "loginErrorRow"
                visible: root.loginError.length > 0
                title: root.loginError
                symbol: "exclamationmark.triangle.fill"
                color: Theme.warning
            }
        }
    }

    // qmllint enable unqualified
    ConfirmationSheet {
        id: clearConfirmation
        objectName: "clearConfirmation"
        title: qsTr("Clear all website data?")
        message: qsTr("You’ll be signed out of sites like ChatGPT and Notion in the overlay. Your notes aren’t affected.")
        actionTitle: qsTr("Clear Website Data")
        onAccepted: root.clearWebsiteData()
    }
}
