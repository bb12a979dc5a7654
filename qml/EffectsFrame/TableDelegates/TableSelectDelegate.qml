import QtQuick 2.15
import QtQuick.Controls.impl 2.12
import AppGlobalVaribles 1.0
import "../effectState.js" as EffectState

// The select column: the state icon of the effect's planned change.
TableCell {
    id: selectCell

    onLeftReleased: toggleChecked()

    ColorImage {
        objectName: "tableStateIcon"
        anchors.centerIn: parent
        source: EffectState.stateIcon(selectCell.cell.action, selectCell.cell.checked, selectCell.cell.available,
                                      AppGlobalVaribles.isNormalMode)
        visible: source != ""
        color: selectCell.textColor
    }
}
