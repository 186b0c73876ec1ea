import QtQuick
import Mosk.Theme

// The web start page.
ScreenPlaceholder {

    title: "Web"
    symbol: "globe"
    tint: Theme.accent
}
