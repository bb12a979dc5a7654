import QtQuick 2.15
import QtQuick.Window 2.15
import AppSettings 1.0
import EffectManager 1.0
import "../Common/functions.js" as Functions

// The chosen view of the effects. Ctrl and the wheel scale it, except over
// the scroll bar at the right; otherwise the wheel and every press reach the view.
//
// Each view is made the first time it is chosen and kept: choosing it again
// shows it from its start, as a view made anew would be, without making its
// hundreds of cards again. A view not shown does not follow the effects
// (its `live` is false, see KeptModel).
Item {
    id: effects

    // 0 grouped, 1 flow, 2 table; anything else shows the grouped view.
    readonly property int chosenView: AppSettings.effectsView === AppSettings.Flow ? 1
                                      : AppSettings.effectsView === AppSettings.Table ? 2 : 0
    readonly property Item view: views.chosen ? views.chosen.item : null

    // One step of the current view's scale, kept within 0.5 to 1.5.
    function changeScale(step) {
        var scale = Math.round((Functions.getEffectScale() + step) * 10) / 10
        Functions.saveEffectScale(Math.min(1.5, Math.max(0.5, scale)))
    }

    // The keyboard focus goes with the view from one put away to the one shown.
    property bool _focusFollows: false
    function _handOverFocus() {
        if (_focusFollows && view)
            view.focusItem.forceActiveFocus(Qt.TabFocusReason)
        _focusFollows = false
    }

    component KeptView: Loader {
        property int number
        readonly property bool chosen: effects.chosenView === number

        // Shown or put away.
        function follow() {
            if (!chosen) {
                if (item) {
                    effects._focusFollows = effects._focusFollows || item.focusItem.activeFocus
                    item.live = false
                }
                visible = false
                Qt.callLater(effects._handOverFocus)
                return
            }
            var kept = item !== null
            active = true
            visible = true
            Qt.callLater(effects._handOverFocus)
            if (!item)
                return
            item.live = true
            if (kept)
                item.showFromStart()
        }

        anchors.fill: parent
        active: false
        visible: false
        onChosenChanged: follow()
        Component.onCompleted: follow()
    }

    Item {
        id: views
        objectName: "effectsViewLoader"
        anchors.fill: parent

        readonly property KeptView chosen: [groupView, flowView, tableView][effects.chosenView]
        // The file of the view shown.
        readonly property url source: chosen ? chosen.source : ""

        KeptView {
            id: groupView
            number: 0
            source: "EffectsGroupByTypeView.qml"
        }
        KeptView {
            id: flowView
            number: 1
            source: "EffectsView.qml"
        }
        KeptView {
            id: tableView
            number: 2
            source: "EffectsTableView.qml"
        }
    }

    // Cards made anew leave the old ones to the script engine's collector,
    // which stops the window while it runs and has the more to do the more
    // it finds. After such a change it runs at the first pause of the window
    // (no frame for a moment), rather than in the middle of a later scroll.
    // The start's own changes only arm it: the start stays as light as it was.
    property bool _collectAtPause: false
    Timer {
        id: settledCollection
        interval: 100
        running: true
        onTriggered: {
            if (effects._collectAtPause)
                gc()
            effects._collectAtPause = true
        }
    }
    Connections {
        target: settledCollection.running ? effects.Window.window : null
        function onFrameSwapped() {
            settledCollection.restart()
        }
    }
    Connections {
        target: EffectManager
        function onEffectFiltredByDeviceAndTypeProxyModelChanged() {
            settledCollection.restart()
        }
    }
    Connections {
        target: EffectManager.effectFiltredByDeviceAndTypeProxyModel
        function onModelReset() {
            settledCollection.restart()
        }
        function onRowsRemoved() {
            settledCollection.restart()
        }
    }
    Connections {
        target: views
        function onChosenChanged() {
            settledCollection.restart()
        }
    }

    MouseArea {
        objectName: "effectsWheelArea"
        anchors.fill: parent
        anchors.rightMargin: 34
        acceptedButtons: Qt.NoButton
        onWheel: {
            if (!(wheel.modifiers & Qt.ControlModifier) || wheel.angleDelta.y === 0) {
                wheel.accepted = false
                return
            }
            effects.changeScale(wheel.angleDelta.y > 0 ? 0.1 : -0.1)
        }
    }
}
