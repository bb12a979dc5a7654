import QtQuick 2.15
import QtQuick.Controls 2.15
import AppGlobalVaribles 1.0

// The window's shared tool tip over an area, asked for only while `shown`:
// views with hundreds of buttons make none until the mouse is over one.
Loader {
    id: area

    property bool shown: false
    property string text: ""

    active: shown && text !== ""
    sourceComponent: Item {
        // Shown once the loader has put it into the window.
        ToolTip.visible: parent !== null
        ToolTip.text: area.text
        ToolTip.delay: AppGlobalVaribles.toolTipDelay
        ToolTip.timeout: AppGlobalVaribles.toolTipTimeout
    }
}
