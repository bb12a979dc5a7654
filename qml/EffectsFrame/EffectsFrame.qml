import QtQuick 2.15
import AppGlobalVaribles 1.0
import EffectManager 1.0

// The effects frame: filters, the effect views and the bottom tool bar.
// Which file the list belongs to and whether it is edited is EffectListOwner's.
Item {
    id: frame

    readonly property alias filters: filters
    readonly property alias effects: effects
    readonly property alias bottomToolBar: bottomToolBar

    Filters {
        id: filters
        objectName: "filters"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        // Whole pixels keep the views' cells sharp.
        width: Math.ceil(implicitWidth)
    }

    Effects {
        id: effects
        objectName: "effects"
        anchors.left: filters.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bottomToolBar.top
    }

    BottomToolBar {
        id: bottomToolBar
        objectName: "bottomToolBar"
        anchors.left: filters.right
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 32
        onScaleStep: effects.changeScale(step)
    }

    // The bottom tool bar's figures follow the rows; choosing every effect at
    // once refreshes them once, not once per effect: the handler rests for
    // the rest of the event-loop turn, the refresh already asked for.
    Connections {
        id: rowListener
        target: EffectManager.effectModel
        function onDataChanged() {
            bottomToolBar.refreshLater()
            rowListener.enabled = false
            Qt.callLater(frame._listenToRows)
        }
    }

    function _listenToRows() {
        rowListener.enabled = true
    }

    Connections {
        target: AppGlobalVaribles
        function onCurrentDeviceIndexChanged() {
            EffectManager.recountCheckedEffectsPageSize()
        }
    }
}
