import QtQuick 2.15
import QtQuick.Controls 2.15
import AppGlobalVaribles 1.0
import EffectProperty 1.0
import Translator 1.0
import "../Common"
import "effectState.js" as EffectState

// The keyboard side of an effects view, which takes the focus as one Tab
// stop: the frame around its current item (a card, a row, a group's button)
// with that item's tool tip, and the keys that act on the current effect:
// Space selects it or gives it up, L locks or unlocks it, Enter shows its
// properties. The view moves the current item itself.
//
// A click makes the clicked item the current one and gives the view the
// focus without the frame, as a button shows none after a click; the next
// key shows it.
FocusFrame {
    id: viewFocus
    objectName: "effectsViewFocusFrame"

    // The item that takes the focus.
    property Item view: null
    // The current effect's model object; null where the current item is no
    // effect (Space and Enter press it instead).
    property var effect: null
    property bool withDescription: true
    // What the current item's signs mean; the keys are named after it.
    property string itemToolTip: ""
    property bool byMouse: false
    // Tells the current items apart where one item shows them all (the table's rows).
    property var itemKey: control
    // Set false and true again to show the tool tip anew at the next item.
    property bool _tipWanted: true

    readonly property string keysText: qsTr("Space: select/unselect, L: lock/unlock, Enter: properties")
                                       + Translator.emptyString
    readonly property string toolTipText: effect === null ? itemToolTip
                                          : itemToolTip === "" ? keysText : itemToolTip + "\n" + keysText

    // The current item is no effect and Space or Enter presses it.
    signal pressed()
    // Before a key acts: the view scrolls to its current item (and makes it,
    // where it made no item for it while it was out of sight).
    signal bringIntoView()

    function takeFocusByMouse() {
        byMouse = true
        view.forceActiveFocus(Qt.MouseFocusReason)
    }

    // Space and Enter; true when the event was one of them. Any other key
    // shows the frame, and closes the properties popup: it gives way to the
    // next item as it does to the next click.
    function act(event) {
        byMouse = false
        var space = event.key === Qt.Key_Space
        var enter = event.key === Qt.Key_Return || event.key === Qt.Key_Enter
        if (!space && !enter) {
            if (EffectProperty.visible && event.key !== Qt.Key_Tab && event.key !== Qt.Key_Backtab)
                EffectProperty.close()
            return false
        }
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier))
            return false
        bringIntoView()
        if (control === null)
            return false
        if (effect === null)
            pressed()
        else if (space)
            EffectState.toggleChecked(effect)
        else
            EffectState.showProperties(effect, control, control.width / 2, control.height / 2, withDescription)
        return true
    }

    shown: view !== null && view.activeFocus && !byMouse
    onItemKeyChanged: {
        _tipWanted = false
        _tipWanted = true
    }

    ToolTip.visible: visible && _tipWanted && toolTipText !== ""
    ToolTip.text: toolTipText
    ToolTip.delay: AppGlobalVaribles.toolTipDelay
    ToolTip.timeout: AppGlobalVaribles.toolTipTimeout

    Connections {
        target: viewFocus.view
        function onActiveFocusChanged() {
            if (!viewFocus.view.activeFocus)
                viewFocus.byMouse = false
        }
    }

    // A shortcut, not a key handler: it finds the L key in any keyboard layout.
    Shortcut {
        sequence: "L"
        enabled: viewFocus.view !== null && viewFocus.view.activeFocus
        onActivated: {
            viewFocus.byMouse = false
            viewFocus.bringIntoView()
            if (viewFocus.effect !== null)
                EffectState.toggleLocked(viewFocus.effect)
        }
    }
}
