import QtQuick 2.15
import AppColors 1.0
import AppSettings 1.0
import EffectProperty 1.0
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

    function showProperties(mouse) {
        var point = mapToItem(EffectProperty.parent, mouse.x, mouse.y)
        EffectProperty.name = cell.name
        EffectProperty.type = cell.type
        EffectProperty.from = Functions.listToString(cell.devicesContain)
        EffectProperty.description = ""
        EffectProperty.descriptionVisible = false
        EffectProperty.placeAt(point.x, point.y)
        EffectProperty.open()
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
            if (mouse.button === Qt.RightButton)
                tableCell.showProperties(mouse)
            else
                tableCell.leftReleased()
        }
    }
}
