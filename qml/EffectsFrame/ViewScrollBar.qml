import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import QtQuick.Controls.Universal 2.15

// The 10-pixel scroll bar of the effect views, always shown, drawn as the
// Universal style draws its bars. The style's own bar fades in over 250 ms
// whenever it is made (a view that has just been made shows one); this one
// is there at once.
T.ScrollBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    width: 10
    policy: T.ScrollBar.AlwaysOn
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
