import QtQuick 2.15
import AppSettings 1.0
import "../Common/functions.js" as Functions

// The chosen view of the effects. Ctrl and the wheel scale it, except over
// the scroll bar at the right; otherwise the wheel and every press reach the view.
Item {
    id: effects

    readonly property alias view: viewLoader.item

    // One step of the current view's scale, kept within 0.5 to 1.5.
    function changeScale(step) {
        var scale = Math.round((Functions.getEffectScale() + step) * 10) / 10
        Functions.saveEffectScale(Math.min(1.5, Math.max(0.5, scale)))
    }

    Loader {
        id: viewLoader
        objectName: "effectsViewLoader"
        anchors.fill: parent
        source: AppSettings.effectsView === AppSettings.Flow ? "EffectsView.qml"
                : AppSettings.effectsView === AppSettings.Table ? "EffectsTableView.qml"
                : "EffectsGroupByTypeView.qml"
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
