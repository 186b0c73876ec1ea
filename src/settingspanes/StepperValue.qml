import QtQuick
import Mosk.Theme

// A whole number of points beside a stepper: "18 pt" in 12 with monospaced digits in
// `Theme.secondaryText`, then the stepper over `from`...`to` in steps of `stepSize`. `value` is
// the caller's; a step reports the new value through `moved(value)`.
Row {
    id: root
    property real value
    property real from
    property real to
    property real stepSize: 1
    property string label
    signal moved(real value)

    spacing: 6

    Text {
        objectName: "stepperText"
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("%1 pt").arg(Math.trunc(root.value))
        font.pixelSize: 12
        color: Theme.secondaryText
    }
    ThemedStepper {
        objectName: "stepper"
        anchors.verticalCenter: parent.verticalCenter
        from: root.from
        to: root.to
        stepSize: root.stepSize
        value: root.value
        label: root.label
        valueText: qsTr("%1 pt").arg(Math.trunc(root.value))
        onMoved: value => root.moved(value)
    }
}
