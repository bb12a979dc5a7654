import QtQuick 2.15
import AppGlobalVaribles 1.0
import EffectManager 1.0

// The effects frame: filters, the effect views and the bottom tool bar. It
// marks the list of the current generation as edited when the choice or the
// filters change, and shows the list of the generation that becomes current.
Item {
    id: frame

    readonly property alias filters: filters
    readonly property alias effects: effects
    readonly property alias bottomToolBar: bottomToolBar

    function markEdited() {
        AppGlobalVaribles.currentEffectListEdited = true
        if (AppGlobalVaribles.currentEffectGeneration === 1)
            AppGlobalVaribles.effectListEditedGen1 = true
        else
            AppGlobalVaribles.effectListEditedGen2 = true
    }

    function _isMarked() {
        return AppGlobalVaribles.currentEffectListEdited
                && (AppGlobalVaribles.currentEffectGeneration === 1 ? AppGlobalVaribles.effectListEditedGen1
                                                                    : AppGlobalVaribles.effectListEditedGen2)
    }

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

    // One handler for each row's change serves the frame and its bottom tool
    // bar. The mark is set at once, not later: whoever changes the rows on
    // purpose (opening or clearing a list) clears it right after its own
    // changes. Once the list is marked, the rest of the event-loop turn needs
    // only the tool bar's refresh, already asked for, so the handler rests
    // until then (or until the mark is cleared): choosing every effect at
    // once runs it once, not once per effect.
    Connections {
        id: rowListener
        target: EffectManager.effectModel
        function onDataChanged(topLeft, bottomRight, roles) {
            if (!frame._isMarked() && EffectManager.isCkeckedOrLockedRoles(roles))
                frame.markEdited()
            bottomToolBar.refreshLater()
            if (frame._isMarked()) {
                rowListener.enabled = false
                Qt.callLater(frame._listenToRows)
            }
        }
    }

    function _listenToRows() {
        rowListener.enabled = true
    }

    Connections {
        target: AppGlobalVaribles
        function onCurrentEffectListEditedChanged() {
            frame._listenToRowsUnlessMarked()
        }
        function onEffectListEditedGen1Changed() {
            frame._listenToRowsUnlessMarked()
        }
        function onEffectListEditedGen2Changed() {
            frame._listenToRowsUnlessMarked()
        }
        function onCurrentEffectGenerationChanged() {
            frame._listenToRowsUnlessMarked()
        }
        function onCurrentDeviceIndexChanged() {
            EffectManager.recountCheckedEffectsPageSize()
        }
    }

    function _listenToRowsUnlessMarked() {
        if (!_isMarked())
            rowListener.enabled = true
    }

    Connections {
        target: EffectManager.filterDeviceModel
        function onDataChanged() {
            frame.markEdited()
        }
    }
    Connections {
        target: EffectManager.filterTypeModel
        function onDataChanged() {
            frame.markEdited()
        }
    }

    // The generation's own file and mark become the current ones.
    Connections {
        target: EffectManager
        function onEffectModelChanged() {
            var first = AppGlobalVaribles.currentEffectGeneration === 1
            AppGlobalVaribles.currentEffectListFile = first ? AppGlobalVaribles.effectListFileGen1
                                                            : AppGlobalVaribles.effectListFileGen2
            AppGlobalVaribles.currentEffectListEdited = first ? AppGlobalVaribles.effectListEditedGen1
                                                              : AppGlobalVaribles.effectListEditedGen2
        }
    }
}
