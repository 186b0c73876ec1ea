import QtQuick
import Mosk.Shell
import Mosk.ControlMode
import Mosk.Presenting as Presenting

// Control Mode's guide on the overlay. OverlayRoot loads this file by its address when Control
// Mode first starts, so that its types load then and not with the overlay.
ControlModeGuide {
    controller: OverlayController
    showsVoiceRow: Presenting.Teleprompter.voiceFollower ? Presenting.Teleprompter.voiceFollower.isAvailable : false
}
