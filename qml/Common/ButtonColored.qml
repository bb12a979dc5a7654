import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0

// A button filled with `color`, its border lighter while hovered or pressed.
Button {
    id: button

    property color color: AppColors.primary

    // 90 x 30, wider where the text needs it (as in Russian).
    implicitWidth: Math.max(90, contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: 30
    opacity: enabled ? 1 : 0.3

    contentItem: Text {
        text: button.text
        font: button.font
        color: AppColors.onPrimary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        color: button.pressed ? Qt.lighter(button.color, 1.2) : button.color
        border.width: 2
        border.color: (button.hovered || button.pressed) ? Qt.lighter(button.color, 1.3) : button.color
    }
}
