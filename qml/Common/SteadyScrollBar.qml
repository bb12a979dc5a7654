import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import QtQuick.Controls.Universal 2.15

// A scroll bar drawn as the Universal style draws its bars, shown or hidden
// at once as its policy says (AlwaysOn or AlwaysOff). The style's own bar
// fades in over 250 ms whenever it is shown and runs a 3-second fade after
// it is hidden: frames drawn for nothing, even in a frame not on screen.
T.ScrollBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    visible: policy !== T.ScrollBar.AlwaysOff
    minimumSize: orientation === Qt.Horizontal ? height / width : width / height

    contentItem: Rectangle {
        implicitWidth: control.interactive ? 12 : 6
        implicitHeight: control.interactive ? 12 : 6
        color: control.pressed ? control.Universal.baseMediumColor
               : control.interactive && control.hovered ? control.Universal.baseMediumLowColor
               : control.Universal.chromeHighColor
    }

    background: Rectangle {
        implicitWidth: control.interactive ? 12 : 6
        implicitHeight: control.interactive ? 12 : 6
        color: control.Universal.chromeLowColor
        visible: control.size < 1.0
    }
}
