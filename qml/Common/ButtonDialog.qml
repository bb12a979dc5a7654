import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0

// A dialog button: text in the background's text colour, dimmed when disabled.
// Enter and Return press it while it has the focus, as Space does.
Button {
    id: button
    implicitHeight: 28
    implicitWidth: Math.min(120, contentItem.implicitWidth + leftPadding + rightPadding)

    // What a click does, in the order a click gives it.
    function trigger() {
        released()
        clicked()
    }

    Keys.onReturnPressed: {
        if (!event.isAutoRepeat)
            trigger()
    }
    Keys.onEnterPressed: {
        if (!event.isAutoRepeat)
            trigger()
    }

    contentItem: Text {
        text: button.text
        font: button.font
        color: AppColors.onBackground
        opacity: button.enabled ? 1 : 0.5
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
