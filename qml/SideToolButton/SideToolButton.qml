import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Universal 2.15
import AppColors 1.0
import AppGlobalVaribles 1.0

// An icon-only button of the side tool bar; its text is its tool tip. A
// 3-pixel accent bar at the left marks the checked one.
ToolButton {
    id: button

    property color iconColor: AppColors.onSurface

    display: AbstractButton.IconOnly
    padding: 12
    icon.width: 24
    icon.height: 24
    icon.color: enabled ? iconColor : AppColors.onSurfaceInactive
    implicitWidth: 48
    implicitHeight: 48

    ToolTip.visible: hovered && text !== ""
    ToolTip.text: text
    ToolTip.delay: AppGlobalVaribles.toolTipDelay
    ToolTip.timeout: AppGlobalVaribles.toolTipTimeout

    background: Rectangle {
        color: button.pressed ? button.Universal.listMediumColor
               : button.hovered ? button.Universal.listLowColor : "transparent"

        Rectangle {
            visible: button.checked
            width: 3
            height: parent.height
            color: AppColors.primary
        }
    }
}
