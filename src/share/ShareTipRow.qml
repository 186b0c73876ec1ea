import QtQuick
import Mosk.Theme

// A tip of the share screen: a warning symbol, the text, and a button when the tip has one.
ThemedRow {
    id: root
    property string buttonTitle
    signal buttonClicked()

    symbol: "exclamationmark.triangle.fill"
    color: Theme.warning
    // qmllint disable unqualified
    control: buttonTitle.length > 0 ? buttonComponent : null
    Component {
        id: buttonComponent
        ThemedButton {
            objectName: "tipButton"
            title: root.buttonTitle
            onClicked: root.buttonClicked()
        }
    }
    // qmllint enable unqualified
}
