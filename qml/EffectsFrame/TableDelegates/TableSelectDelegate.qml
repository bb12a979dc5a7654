import QtQuick 2.15
import AppGlobalVaribles 1.0
import ".."
import "../effectState.js" as EffectState
import "../../Common/functions.js" as Functions

// The select column: the state icon of the effect's planned change, with a
// tool tip that says what it means. Its cells count which rows are on
// screen in `shownRows` and tell `rowCells` (the table's view) which row
// each shows.
TableCell {
    id: selectCell

    property var shownRows: null
    property var rowCells: null
    property int _noted: -1

    function _note(row) {
        if (!shownRows)
            return
        var old = _noted
        if (_noted >= 0 && --shownRows[_noted] <= 0)
            delete shownRows[_noted]
        _noted = row
        if (row >= 0)
            shownRows[row] = (shownRows[row] || 0) + 1
        if (rowCells)
            rowCells.noteRowCell(selectCell, old, row)
    }

    onLeftReleased: toggleChecked()
    onRowNumberChanged: {
        if (_noted >= 0)
            _note(rowNumber)
    }
    Component.onCompleted: _note(rowNumber)
    Component.onDestruction: _note(-1)
    TableView.onPooled: _note(-1)
    TableView.onReused: _note(rowNumber)

    Image {
        id: stateImage
        objectName: "tableStateIcon"

        readonly property string stateIcon: EffectState.stateIcon(selectCell.cell.action, selectCell.cell.checked,
                                                                    selectCell.cell.available,
                                                                    AppGlobalVaribles.isNormalMode,
                                                                    AppGlobalVaribles.isDeviceConnected)

        anchors.centerIn: parent
        source: Functions.tintedSource(stateImage.stateIcon, selectCell.textColor)
        visible: stateImage.stateIcon !== ""

        // Takes no button: the cell's own click goes through.
        MouseArea {
            id: iconHover
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
        }
        ToolTipArea {
            objectName: "tableStateToolTip"
            anchors.fill: parent
            shown: iconHover.containsMouse
            text: EffectState.stateToolTip(stateImage.stateIcon, AppGlobalVaribles.isNormalMode)
        }
    }
}
