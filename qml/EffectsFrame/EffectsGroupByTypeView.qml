import QtQuick 2.15
import QtQml 2.15
import QtQuick.Controls 2.15
import QtQml.Models 2.15
import AppColors 1.0
import AppSettings 1.0
import EffectManager 1.0
import Translator 1.0

// The effects that pass the filters, one block of cards per chosen effect
// type, each with buttons to choose or lock its whole group. While another
// view is shown (`live` false) its cards rest and it keeps its models.
Item {
    id: view

    readonly property real effectScale: AppSettings.effectGroupScale
    readonly property alias list: list
    property bool live: true

    // Shown again: from its first group, as when it was made.
    function showFromStart() {
        list.positionViewAtBeginning()
    }

    EffectCardColors {
        id: cardColors
    }

    // A button of a group's title bar.
    component GroupButton: SmallButton {
        id: groupButton

        property string toolTipText: ""
        signal clicked()

        hovered: buttonArea.containsMouse
        pressed: buttonArea.pressed

        MouseArea {
            id: buttonArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: groupButton.clicked()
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

        delegate: Item {
            id: group
            objectName: "effectsGroup_" + model.name

            readonly property int number: model.number
            readonly property bool hasEffects: cards.count > 0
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
            }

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
                        objectName: "groupSelectAll"
                        image: "qrc:/icons/check_all_20.png"
                        imageColor: AppColors.onSurface
                        toolTipText: qsTr("Select all effects in group") + Translator.emptyString
                        onClicked: EffectManager.selectAllVisibleEffectsInGroup(group.number)
                    }
                    GroupButton {
                        objectName: "groupUnselectAll"
                        image: "qrc:/icons/check_all_20.png"
                        imageColor: AppColors.onSurfaceInactive
                        toolTipText: qsTr("Unselect all effects in group") + Translator.emptyString
                        onClicked: EffectManager.unselectAllVisibleEffectsInGroup(group.number)
                    }
                    Item { width: 12; height: 1 }
                    GroupButton {
                        objectName: "groupLockAll"
                        image: "qrc:/icons/pad_lock_20.png"
                        toolTipText: qsTr("Lock all effects in group") + Translator.emptyString
                        onClicked: EffectManager.lockAllVisibleEffectsInGroup(group.number)
                    }
                    GroupButton {
                        objectName: "groupUnlockAll"
                        image: "qrc:/icons/pad_unlock_20.png"
                        toolTipText: qsTr("Unlock all effects in group") + Translator.emptyString
                        onClicked: EffectManager.unlockAllVisibleEffectsInGroup(group.number)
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

            EffectsGridLayout {
                id: cards
                y: title.height + 12
                width: parent.width
                height: implicitHeight
                effectScale: view.effectScale
                colors: cardColors
                live: group.nearView && view.live
                built: group.built
                shownFrom: list.contentY - group.placedTop - y
                shownTo: shownFrom + list.height
            }
            Binding {
                target: cards
                property: "model"
                value: EffectManager.effectFiltredByTypeModels[group.number]
                when: view.live
                restoreMode: Binding.RestoreNone
            }
        }

        ScrollBar.vertical: ViewScrollBar {
            parent: view
            anchors.top: list.top
            anchors.bottom: list.bottom
            anchors.right: list.right
        }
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
