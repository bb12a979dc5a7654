import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Universal 2.15
import QtQuick.Controls.impl 2.12
import AppColors 1.0
import AppGlobalVaribles 1.0

// A small square button on a card or a group title: a tinted image or a short
// bold text. The tool tip is made only while the mouse is over the button.
Item {
    id: button

    property alias image: icon.source
    property color imageColor: AppColors.onSurface
    property alias text: label.text
    property color textColor: AppColors.onSurface
    property bool textStrikeout: false
    property bool hoverdChangeColorEnable: true
    property string toolTipText: ""
    readonly property alias hovered: area.containsMouse
    readonly property alias pressed: area.pressed

    signal released(var mouse)

    implicitWidth: Math.max(24, label.implicitWidth + 6)
    implicitHeight: 24
    opacity: enabled ? 1 : 0.5

    Rectangle {
        anchors.fill: parent
        color: button.hoverdChangeColorEnable && area.pressed ? button.Universal.listMediumColor
               : button.hoverdChangeColorEnable && area.containsMouse ? button.Universal.listLowColor
               : AppColors.surface
    }

    ColorImage {
        id: icon
        anchors.centerIn: parent
        visible: source != ""
        color: button.imageColor
    }

    Text {
        id: label
        anchors.centerIn: parent
        visible: text !== ""
        font.pixelSize: 11
        font.bold: true
        font.strikeout: button.textStrikeout
        color: button.textColor
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.released(mouse)
    }

    // The window's shared tool tip, asked for only while the mouse is over the button.
    Loader {
        anchors.fill: parent
        active: area.containsMouse && button.toolTipText !== ""
        sourceComponent: Item {
            // Shown once the loader has put it into the window.
            ToolTip.visible: parent !== null
            ToolTip.text: button.toolTipText
            ToolTip.delay: AppGlobalVaribles.toolTipDelay
            ToolTip.timeout: AppGlobalVaribles.toolTipTimeout
        }
    }
}
