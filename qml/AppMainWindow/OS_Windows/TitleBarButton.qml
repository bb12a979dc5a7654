import QtQuick 2.15
import QtQuick.Controls.impl 2.12
import QtQuick.Controls.Universal 2.15
import AppColors 1.0

// A 34 x 26 title-bar button with a tinted 16-pixel icon.
Rectangle {
    id: button

    property alias iconSource: icon.source
    // The close button turns to the accent colour under the mouse.
    property bool accentOnHover: false
    property bool active: true
    readonly property bool lit: mouseArea.containsMouse || mouseArea.pressed

    signal clicked()

    width: 34
    height: 26
    color: !lit ? "transparent"
           : accentOnHover ? AppColors.primary
           : mouseArea.pressed ? Universal.listMediumColor : Universal.listLowColor

    ColorImage {
        id: icon
        anchors.centerIn: parent
        width: 16
        height: 16
        color: (button.lit && button.accentOnHover) ? AppColors.onPrimary
               : button.active ? AppColors.onSecondary : AppColors.onSecondaryInactive
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
