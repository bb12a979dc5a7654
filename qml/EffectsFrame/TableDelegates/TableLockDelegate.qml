import QtQuick 2.15
import QtQuick.Controls.impl 2.12

// The lock column: a lock that opens or closes on a click, for available effects.
TableCell {
    id: lockCell

    onLeftReleased: {
        if (cell.available)
            cell.locked = !cell.locked
    }

    ColorImage {
        anchors.centerIn: parent
        source: lockCell.cell.locked ? "qrc:/icons/pad_lock_20.png" : "qrc:/icons/pad_unlock_20.png"
        color: lockCell.textColor
    }
}
