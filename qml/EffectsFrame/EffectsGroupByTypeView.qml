import QtQuick 2.15
import QtQml 2.15
import QtQuick.Controls 2.15
import QtQml.Models 2.15
import AppColors 1.0
import AppSettings 1.0
import EffectManager 1.0
import FollowingModel 1.0
import Translator 1.0
import "../Common/functions.js" as Functions

// The effects that pass the filters, one block of cards per chosen effect
// type, each with buttons to choose or lock its whole group. While another
// view is shown (`live` false) its cards rest and it keeps its models.
//
// The list is one Tab stop with a current item: a card, or a button of a
// group's title. The arrows move it as in one grid whose rows are the
// titles and the rows of cards (Left and Right go from card to card across
// the groups, and along a title's buttons); Home, End, Page Up and Page Down
// too. The list shows it.
Item {
    id: view

    readonly property real effectScale: AppSettings.effectGroupScale
    readonly property alias list: list
    // The item that takes the keyboard focus.
    readonly property alias focusItem: list
    property bool live: true

    // The current item: card `currentCard` of group `currentGroup` (the
    // list's index), or with `currentCard` -1 the title's button
    // `currentButton` (0 to 3).
    property int currentGroup: 0
    property int currentCard: 0
    property int currentButton: 0
    // The column of cards the keys come back to after a title.
    property int _column: 0
    property Item _currentItem: null

    // Shown again: from its first group, as when it was made.
    function showFromStart() {
        list.positionViewAtBeginning()
        currentGroup = Math.max(0, _nextGroup(-1, 1))
        currentCard = 0
        _findCurrent()
    }

    function _groupCount(group) {
        if (group < 0 || group >= groupRows.count)
            return 0
        var cards = EffectManager.effectFiltredByTypeModels[groupRows.items.get(group).model.number]
        return cards ? cards.rowCount() : 0
    }

    // The next group from `group` in the direction of `step` that has cards, or -1.
    function _nextGroup(group, step) {
        for (var g = group + step; g >= 0 && g < groupRows.count; g += step) {
            if (_groupCount(g) > 0)
                return g
        }
        return -1
    }

    // The group's item, made where the list has not made it.
    function _groupItem(group) {
        var item = list.itemAtIndex(group)
        if (item === null && group >= 0 && group < list.count) {
            list.positionViewAtIndex(group, ListView.Beginning)
            item = list.itemAtIndex(group)
        }
        return item
    }

    function _forgetItemsOf(group) {
        for (var item = _currentItem; item !== null; item = item.parent) {
            if (item === group) {
                _currentItem = null
                Qt.callLater(_findCurrent)
                return
            }
        }
    }

    function _findCurrent() {
        var group = _groupCount(currentGroup) > 0 ? list.itemAtIndex(currentGroup) : null
        _currentItem = group ? group.itemAt(currentCard, currentButton) : null
    }

    function _showCurrent() {
        var group = _groupItem(currentGroup)
        if (group === null) {
            _currentItem = null
            return
        }
        list.contentY = Functions.scrolledTo(list.contentY, list.height, list.originY, list.contentHeight,
                                             group.y + group.itemTop(currentCard), group.itemHeight(currentCard))
        _findCurrent()
    }

    // The effects changed (filters, another model): the current item stays
    // where it is, within what there is now.
    function _keepCurrent() {
        if (_groupCount(currentGroup) === 0) {
            var group = _nextGroup(currentGroup, 1)
            currentGroup = Math.max(0, group >= 0 ? group : _nextGroup(currentGroup, -1))
            currentCard = 0
        }
        currentCard = Math.min(currentCard, _groupCount(currentGroup) - 1)
        if (currentCard < 0)
            currentButton = Math.min(currentButton, 3)
        _findCurrent()
    }

    function _chooseByMouse(group, card, button) {
        currentGroup = group
        currentCard = card
        currentButton = button
        _findCurrent()
        viewFocus.takeFocusByMouse()
    }

    // Left and Right: card by card, on across the groups; along a title's buttons.
    function _stepAlong(step) {
        if (currentCard < 0) {
            currentButton = Math.max(0, Math.min(3, currentButton + step))
            return
        }
        var card = currentCard + step
        if (card >= 0 && card < _groupCount(currentGroup)) {
            currentCard = card
            return
        }
        var group = _nextGroup(currentGroup, step)
        if (group < 0)
            return
        currentGroup = group
        currentCard = step > 0 ? 0 : _groupCount(group) - 1
    }

    // Up and Down: a row of cards or a title at a time.
    function _stepRow(step, columns) {
        var count = _groupCount(currentGroup)
        if (currentCard >= 0) {
            var row = Math.floor(currentCard / columns)
            if (step > 0 && row < Math.floor((count - 1) / columns)) {
                currentCard = Math.min(count - 1, currentCard + columns)
                return
            }
            if (step < 0 && row > 0) {
                currentCard -= columns
                return
            }
            var below = step > 0 ? _nextGroup(currentGroup, 1) : currentGroup
            if (below < 0)
                return
            _column = currentCard % columns
            currentGroup = below
            currentCard = -1
            currentButton = 0
            return
        }
        if (step > 0) {
            currentCard = Math.min(_column, count - 1)
            return
        }
        var above = _nextGroup(currentGroup, -1)
        if (above < 0)
            return
        var last = _groupCount(above) - 1
        currentGroup = above
        currentCard = Math.min(last, Math.floor(last / columns) * columns + _column)
    }

    function _move(event) {
        if (visibleEffects.count === 0 || event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.ShiftModifier))
            return false
        var group = _groupItem(currentGroup)
        var columns = group ? group.columns : 1
        var pageRows = group ? Math.max(1, Math.floor(list.height / (group.rowHeight))) : 1
        switch (event.key) {
        case Qt.Key_Left:
        case Qt.Key_Right:
            _stepAlong(event.key === Qt.Key_Left ? -1 : 1)
            break
        case Qt.Key_Up:
        case Qt.Key_Down:
            _stepRow(event.key === Qt.Key_Up ? -1 : 1, columns)
            break
        case Qt.Key_PageUp:
        case Qt.Key_PageDown:
            for (var i = 0; i < pageRows; ++i)
                _stepRow(event.key === Qt.Key_PageUp ? -1 : 1, columns)
            break
        case Qt.Key_Home:
            currentGroup = _nextGroup(-1, 1)
            currentCard = 0
            break
        case Qt.Key_End:
            currentGroup = _nextGroup(groupRows.count, -1)
            currentCard = _groupCount(currentGroup) - 1
            break
        default:
            return false
        }
        _showCurrent()
        return true
    }

    EffectCardColors {
        id: cardColors
    }

    // A button of a group's title bar.
    component GroupButton: SmallButton {
        id: groupButton

        property string toolTipText: ""
        // By the mouse or the keys.
        signal clicked()
        signal clickedByMouse()

        hovered: buttonArea.containsMouse
        pressed: buttonArea.pressed

        MouseArea {
            id: buttonArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: {
                groupButton.clickedByMouse()
                groupButton.clicked()
            }
        }
        ToolTipArea {
            anchors.fill: parent
            shown: buttonArea.containsMouse
            text: groupButton.toolTipText
        }
    }

    // Counts the effects that pass both filters without making a delegate for any.
    DelegateModel {
        id: visibleEffects
        model: EffectManager.effectFiltredByDeviceAndTypeProxyModel
        delegate: Item {}
        onCountChanged: Qt.callLater(view._keepCurrent)
    }

    // The groups' filter rows, read without making a delegate for any.
    DelegateModel {
        id: groupRows
        model: list.model
        delegate: Item {}
        onCountChanged: Qt.callLater(view._keepCurrent)
    }

    ListView {
        id: list
        objectName: "effectsGroupList"
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 12
        clip: true
        cacheBuffer: 10000
        boundsBehavior: Flickable.StopAtBounds
        activeFocusOnTab: true
        // The keys are the view's own (Keys below).
        keyNavigationEnabled: false
        // No highlight is drawn: one following the first group, which grows
        // as its cards come, would animate for nothing.
        highlightFollowsCurrentItem: false
        Keys.onPressed: event.accepted = viewFocus.act(event) || view._move(event)
        // Entered with Tab: the current item shows, wherever the list was scrolled to.
        onActiveFocusChanged: {
            if (activeFocus)
                view._showCurrent()
        }

        delegate: Item {
            id: group
            objectName: "effectsGroup_" + model.name

            readonly property int groupIndex: index
            readonly property int number: model.number
            readonly property bool hasEffects: cards.count > 0
            readonly property int columns: cards.columns
            // A row of cards with the space under it.
            readonly property int rowHeight: cards.cellHeight + cards.spacing
            readonly property var _buttons: [selectAllButton, unselectAllButton, lockAllButton, unlockAllButton]

            // Where a card (or with -1 the title) stands in the group, and the item that shows it.
            function itemTop(card) {
                return card < 0 ? title.y : cards.y + cards.cardTop(card)
            }
            function itemHeight(card) {
                return card < 0 ? title.height : cards.cellHeight
            }
            function itemAt(card, button) {
                return card < 0 ? _buttons[button] : cards.cardAt(card)
            }
            // Within one list height of the part on screen.
            readonly property bool nearView: nearAt(y)
            // The list keeps its groups prepared far beyond the screen; their
            // cards are made once they come near it, and then kept.
            property bool built: false
            // The list places a group after making it: until then its y says
            // nothing, and the group stands where the one before it ends.
            property bool _placed: false
            property real _expectedTop: 0
            readonly property real placedTop: _placed ? y : _expectedTop

            function nearAt(top) {
                return top + height >= list.contentY - list.height && top <= list.contentY + 2 * list.height
            }

            onYChanged: {
                _placed = true
                built = built || nearAt(y)
            }
            onNearViewChanged: built = built || (_placed && nearView)
            // Groups are made in order below the one before, which is placed already.
            // The first group stands at the top from the start: its y never
            // changes, so it is placed at once, and it is made when it comes
            // near even if the list was elsewhere when the group was made.
            Component.onCompleted: {
                var before = index > 0 ? list.itemAtIndex(index - 1) : null
                _expectedTop = before ? before.y + before.height : 0
                _placed = index === 0
                if (index === 0 || before)
                    built = nearAt(_expectedTop)
                Qt.callLater(view._findCurrent)
            }
            // Its cards are made: the current one among them gets its frame.
            onBuiltChanged: Qt.callLater(view._findCurrent)
            // Nothing may use its cards and buttons once they are going.
            Component.onDestruction: view._forgetItemsOf(group)

            width: list.width - 22
            height: hasEffects ? title.height + cards.height + 36 : 0
            visible: hasEffects

            Rectangle {
                id: title
                width: parent.width
                height: groupName.implicitHeight + 12
                color: AppColors.surface

                Row {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 0

                    GroupButton {
                        id: selectAllButton
                        objectName: "groupSelectAll"
                        image: "qrc:/icons/check_all_20.png"
                        imageColor: AppColors.onSurface
                        toolTipText: qsTr("Select all effects in group") + Translator.emptyString
                        onClicked: EffectManager.selectAllVisibleEffectsInGroup(group.number)
                        onClickedByMouse: view._chooseByMouse(group.groupIndex, -1, 0)
                    }
                    GroupButton {
                        id: unselectAllButton
                        objectName: "groupUnselectAll"
                        image: "qrc:/icons/check_all_20.png"
                        imageColor: AppColors.onSurfaceInactive
                        toolTipText: qsTr("Unselect all effects in group") + Translator.emptyString
                        onClicked: EffectManager.unselectAllVisibleEffectsInGroup(group.number)
                        onClickedByMouse: view._chooseByMouse(group.groupIndex, -1, 1)
                    }
                    Item { width: 12; height: 1 }
                    GroupButton {
                        id: lockAllButton
                        objectName: "groupLockAll"
                        image: "qrc:/icons/pad_lock_20.png"
                        toolTipText: qsTr("Lock all effects in group") + Translator.emptyString
                        onClicked: EffectManager.lockAllVisibleEffectsInGroup(group.number)
                        onClickedByMouse: view._chooseByMouse(group.groupIndex, -1, 2)
                    }
                    GroupButton {
                        id: unlockAllButton
                        objectName: "groupUnlockAll"
                        image: "qrc:/icons/pad_unlock_20.png"
                        toolTipText: qsTr("Unlock all effects in group") + Translator.emptyString
                        onClicked: EffectManager.unlockAllVisibleEffectsInGroup(group.number)
                        onClickedByMouse: view._chooseByMouse(group.groupIndex, -1, 3)
                    }
                    Item { width: 24; height: 1 }
                    Text {
                        id: groupName
                        anchors.verticalCenter: parent.verticalCenter
                        text: model.name
                        textFormat: Text.PlainText
                        font.bold: true
                        font.pixelSize: Math.max(Math.min(21, 13 * view.effectScale), 14)
                        color: AppColors.onSurface
                    }
                }
            }

            // Another generation's effects of the group's type keep the
            // cards of the rows both have.
            FollowingModel {
                id: groupEffects
            }
            Binding {
                target: groupEffects
                property: "source"
                value: EffectManager.effectFiltredByTypeModels[group.number]
                when: view.live
                restoreMode: Binding.RestoreNone
            }

            EffectsGridLayout {
                id: cards
                model: groupEffects
                y: title.height + 12
                width: parent.width
                height: implicitHeight
                effectScale: view.effectScale
                colors: cardColors
                live: group.nearView && view.live
                built: group.built
                shownFrom: list.contentY - group.placedTop - y
                shownTo: shownFrom + list.height
                onCardClicked: view._chooseByMouse(group.groupIndex, card, 0)
                onCardRemoved: {
                    if (view._currentItem === card) {
                        view._currentItem = null
                        Qt.callLater(view._findCurrent)
                    }
                }
            }
        }

        ScrollBar.vertical: ViewScrollBar {
            parent: view
            anchors.top: list.top
            anchors.bottom: list.bottom
            anchors.right: list.right
        }
    }

    EffectsViewFocus {
        id: viewFocus
        view: list
        control: view._currentItem
        // A card, or a title's button.
        effect: control && control.effect !== undefined ? control.effect : null
        itemToolTip: !viewFocus.visible ? "" : control.effect !== undefined ? control.focusToolTip() : control.toolTipText
        onPressed: view._currentItem.clicked()
        onBringIntoView: view._showCurrent()
    }

    // The groups follow the chosen types; their cards the effects that pass both filters.
    KeptModel {
        id: keptModel
        view: list
        model: EffectManager.filterFiltredByTypeModel
        watched: EffectManager.effectFiltredByDeviceAndTypeProxyModel
        live: view.live
    }

    Label {
        objectName: "effectsGroupEmpty"
        anchors.centerIn: parent
        visible: list.count === 0 || visibleEffects.count === 0
        text: qsTr("No data to display, check filters") + Translator.emptyString
        font.pixelSize: 24
    }
}
