import QtQuick 2.15
import QtQuick.Controls 2.15
import AppSettings 1.0
import EffectManager 1.0
import Translator 1.0

// Every effect that passes the filters as one grid of cards. While another
// view is shown (`live` false) its cards rest and it keeps its model.
//
// The grid is one Tab stop; the arrows, Home, End, Page Up and Page Down
// move its current card, and the grid shows it.
Item {
    id: view

    readonly property real effectScale: AppSettings.effectFlowScale
    readonly property alias grid: grid
    // The item that takes the keyboard focus.
    readonly property alias focusItem: grid
    property bool live: true

    // Shown again: from its first row, as when it was made.
    function showFromStart() {
        grid.currentIndex = grid.count > 0 ? 0 : -1
        grid.positionViewAtBeginning()
    }

    // The card a key moves to from `index`, or `index` where it moves to none.
    function _target(key, index) {
        var columns = grid.columns
        var last = grid.count - 1
        var page = columns * Math.max(1, Math.floor(grid.height / grid.cellHeight))
        switch (key) {
        case Qt.Key_Left:
            return Math.max(0, index - 1)
        case Qt.Key_Right:
            return Math.min(last, index + 1)
        case Qt.Key_Up:
            return index >= columns ? index - columns : index
        case Qt.Key_Down:
            // Onto the last card from a column the last row does not reach.
            return Math.floor(index / columns) < Math.floor(last / columns) ? Math.min(last, index + columns) : index
        case Qt.Key_PageUp:
            return index - page >= 0 ? index - page : index % columns
        case Qt.Key_PageDown:
            return Math.min(last, index + page)
        case Qt.Key_Home:
            return 0
        case Qt.Key_End:
            return last
        }
        return -1
    }

    function _move(event) {
        if (grid.count === 0 || event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.ShiftModifier))
            return false
        var target = _target(event.key, Math.max(0, grid.currentIndex))
        if (target < 0)
            return false
        grid.currentIndex = target
        grid.positionViewAtIndex(target, GridView.Contain)
        return true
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
        activeFocusOnTab: true
        // The keys are the view's own (Keys below).
        keyNavigationEnabled: false
        // No highlight is drawn: one moving after the current card would animate for nothing.
        highlightFollowsCurrentItem: false
        onWidthChanged: layoutCells()
        onMinimumCellWidthChanged: layoutCells()
        Component.onCompleted: layoutCells()
        Keys.onPressed: event.accepted = viewFocus.act(event) || view._move(event)

        delegate: Item {
            readonly property alias card: card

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
                onClicked: {
                    grid.currentIndex = index
                    viewFocus.takeFocusByMouse()
                }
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

    EffectsViewFocus {
        id: viewFocus
        view: grid
        control: grid.currentItem ? grid.currentItem.card : null
        effect: control ? control.effect : null
        itemToolTip: viewFocus.visible ? control.focusToolTip() : ""
        onBringIntoView: {
            if (grid.currentIndex >= 0)
                grid.positionViewAtIndex(grid.currentIndex, GridView.Contain)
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
