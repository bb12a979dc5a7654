import QtQuick 2.15
import QtQuick.Controls 2.15
import AppSettings 1.0
import EffectManager 1.0
import Translator 1.0

// Every effect that passes the filters as one grid of cards. While another
// view is shown (`live` false) its cards rest and it keeps its model.
Item {
    id: view

    readonly property real effectScale: AppSettings.effectFlowScale
    readonly property alias grid: grid
    property bool live: true

    // Shown again: from its first row, as when it was made.
    function showFromStart() {
        grid.positionViewAtBeginning()
    }

    EffectCardColors {
        id: cardColors
    }

    GridView {
        id: grid
        objectName: "effectsFlowGrid"

        readonly property int minimumCellWidth: Math.floor(106 + 128 * view.effectScale)
        readonly property int minimumCellHeight: Math.floor(52 + 96 * view.effectScale)
        property int columns: 1

        function rowOnScreen(row) {
            var top = row * cellHeight
            return top < contentY + height && top + cellHeight > contentY
        }

        // Whole cells across the width, widened to fill it.
        function layoutCells() {
            columns = Math.max(1, Math.floor(width / minimumCellWidth))
            cellWidth = Math.floor(width / columns)
        }

        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.topMargin: 6
        anchors.rightMargin: 12
        clip: true
        cacheBuffer: 500
        boundsBehavior: Flickable.StopAtBounds
        cellHeight: minimumCellHeight
        onWidthChanged: layoutCells()
        onMinimumCellWidthChanged: layoutCells()
        Component.onCompleted: layoutCells()

        delegate: Item {
            width: grid.cellWidth
            height: grid.cellHeight

            EffectCard {
                id: card
                anchors.fill: parent
                anchors.margins: 6
                effect: model
                live: view.live
                // Rows the grid makes beyond the part on screen (its cache of cells).
                madeAhead: card._making && !grid.rowOnScreen(Math.floor(index / grid.columns))
                effectScale: view.effectScale
                colors: cardColors
            }
        }

        ScrollBar.vertical: ViewScrollBar {
            parent: view
            anchors.top: grid.top
            anchors.bottom: grid.bottom
            anchors.left: grid.right
            anchors.leftMargin: 1
        }
    }

    KeptModel {
        id: keptModel
        view: grid
        model: EffectManager.effectFiltredByDeviceAndTypeProxyModel
        live: view.live
    }

    Label {
        objectName: "effectsFlowEmpty"
        anchors.centerIn: parent
        visible: grid.count === 0
        text: qsTr("No data to display, check filters") + Translator.emptyString
        font.pixelSize: 24
    }
}
