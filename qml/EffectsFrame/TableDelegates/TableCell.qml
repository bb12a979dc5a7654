import QtQuick 2.15
import AppColors 1.0
import AppSettings 1.0
import "../effectState.js" as EffectState
import "../../Common/functions.js" as Functions

// A body cell of the effects table: the row's colour, and a right click that
// shows the effect's properties. `cell` is the delegate's model object.
Rectangle {
    id: tableCell

    property var cell
    property int rowNumber: 0
    readonly property real fontSize: Functions.getTableFontSize(AppSettings.tableScale)
    // Fonts have whole pixel sizes.
    readonly property int fontPixelSize: Math.round(fontSize)
    readonly property color textColor: cell.available ? AppColors.onBackground : AppColors.onSurfaceInactive

    // A left click; the column decides what it does.
    signal leftReleased()

    // The table shows the properties without the description, which has a column of its own.
    function showProperties(mouse) {
        EffectState.showProperties(cell, tableCell, mouse.x, mouse.y, false)
    }

    // Asks to toggle the choice; the model keeps an unavailable effect unchosen.
    function toggleChecked() {
        if (!cell.locked)
            cell.checked = !cell.checked
    }

    implicitWidth: 40
    implicitHeight: 30
    color: cell.checked && cell.available ? Functions.setColorAlpha(AppColors.primary, 0.17)
                                          : rowNumber % 2 === 0 ? AppColors.background : AppColors.surface

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: {
            // Its row becomes the table's current one.
            if (tableCell.TableView.view)
                tableCell.TableView.view.chooseByMouse(tableCell.rowNumber)
            if (mouse.button === Qt.RightButton)
                tableCell.showProperties(mouse)
            else
                tableCell.leftReleased()
        }
    }
}
