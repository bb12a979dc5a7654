import QtQuick 2.15
import "../effectState.js" as EffectState
import "../../Common/functions.js" as Functions

// The lock column: a lock that opens or closes on a click, for available effects.
TableCell {
    id: lockCell

    onLeftReleased: EffectState.toggleLocked(cell)

    Image {
        anchors.centerIn: parent
        source: Functions.tintedSource(lockCell.cell.locked ? "qrc:/icons/pad_lock_20.png" : "qrc:/icons/pad_unlock_20.png",
                                       lockCell.textColor)
    }
}
