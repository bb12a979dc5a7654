import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0

// A combo box over a list of texts in the surface colours.
ComboBox {
    id: combo

    delegate: ItemDelegate {
        width: combo.width
        height: combo.height
        highlighted: combo.highlightedIndex === index
        contentItem: Text {
            text: modelData
            font: combo.font
            color: AppColors.onSurface
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: parent.hovered ? AppColors.primary : "transparent"
            opacity: parent.hovered ? 0.5 : 1
        }
    }

    popup.background: Rectangle {
        color: AppColors.background
        border.color: AppColors.onSecondaryInactive
    }
}
