import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0
import AppGlobalVaribles 1.0
import EffectManager 1.0
import Translator 1.0
import "../Common"

// The filter column: a switch per effect type and per source model, each
// group with "All" and "None", and the commands for every visible effect.
// The gaps between the blocks grow with the column's height.
Rectangle {
    id: filters

    readonly property bool _scrollBarShown: flick.contentHeight > flick.height
    // The fixed part of the column and the room the gaps may take on top of their minimum.
    readonly property real _spare: Math.max(0, flick.height - column.fixedHeight - _gapMinimum)
    readonly property real _gapMinimum: 6 + 2 * 2 + 5 * 2
    readonly property real _gapRange: 6 + 2 * 2 + 10 * 2
    readonly property real _grow: Math.min(1, _spare / _gapRange)

    function _gap(minimum, maximum) {
        return minimum + (maximum - minimum) * _grow
    }

    color: AppColors.surface
    implicitWidth: column.width + 24 + (_scrollBarShown ? 10 : 0)

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        contentWidth: column.width
        contentHeight: column.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick

        ScrollBar.vertical: SteadyScrollBar {
            parent: filters
            x: filters.width - width
            y: 0
            height: filters.height
            width: 10
            policy: filters._scrollBarShown ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Column {
            id: column

            // Everything but the gaps.
            readonly property real fixedHeight: typesTitle.height + typeSwitches.height + typeButtons.height
                                                + devicesTitle.height + deviceSwitches.height + deviceButtons.height
                                                + effectsTitle.height + selectAllButton.height + unselectAllButton.height
                                                + 4 + 4 + 12

            spacing: 0
            width: Math.max(typeButtons.implicitWidth, typeSwitches.width, deviceSwitches.width, effectsTitle.implicitWidth,
                            typesTitle.implicitWidth, devicesTitle.implicitWidth)

            Item { width: 1; height: filters._gap(6, 12) }
            Label {
                id: typesTitle
                text: qsTr("Effect types:") + Translator.emptyString
                font.bold: true
                color: AppColors.onSurface
            }
            Column {
                id: typeSwitches
                Repeater {
                    id: typeRepeater
                    model: EffectManager.filterTypeModel
                    FilterSwitch {
                        filter: model
                    }
                }
            }
            Item { width: 1; height: filters._gap(2, 4) }
            ButtonsAllNone {
                id: typeButtons
                objectName: "typeFilters"
                width: column.width
                switches: typeRepeater
                filterModel: EffectManager.filterTypeModel
                afterChange: function () {
                    EffectManager.filterFiltredByTypeModel.updateAllFilters()
                }
            }
            Item { width: 1; height: filters._gap(5, 15) }
            Label {
                id: devicesTitle
                text: qsTr("Effects from devices:") + Translator.emptyString
                font.bold: true
                color: AppColors.onSurface
            }
            Column {
                id: deviceSwitches
                Repeater {
                    id: deviceRepeater
                    model: EffectManager.filterDeviceModel
                    FilterSwitch {
                        filter: model
                    }
                }
            }
            Item { width: 1; height: filters._gap(2, 4) }
            ButtonsAllNone {
                id: deviceButtons
                objectName: "deviceFilters"
                width: column.width
                switches: deviceRepeater
                filterModel: EffectManager.filterDeviceModel
            }
            Item { width: 1; height: filters._gap(5, 15) }
            Label {
                id: effectsTitle
                text: qsTr("Effects:") + Translator.emptyString
                font.bold: true
                color: AppColors.onSurface
            }
            Item { width: 1; height: 4 }
            Button {
                id: selectAllButton
                objectName: "selectAllButton"
                width: column.width
                text: qsTr("Select All") + Translator.emptyString
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Select all visible effects (%1)").arg(selectAllShortcut.nativeText) + Translator.emptyString
                ToolTip.delay: AppGlobalVaribles.toolTipDelay
                ToolTip.timeout: AppGlobalVaribles.toolTipTimeout
                onClicked: EffectManager.selectAllVisibleEffects()
            }
            Item { width: 1; height: 4 }
            Button {
                id: unselectAllButton
                objectName: "unselectAllButton"
                width: column.width
                text: qsTr("Unselect All") + Translator.emptyString
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Unselect all visible effects (%1)").arg(unselectAllShortcut.nativeText) + Translator.emptyString
                ToolTip.delay: AppGlobalVaribles.toolTipDelay
                ToolTip.timeout: AppGlobalVaribles.toolTipTimeout
                onClicked: EffectManager.unselectAllVisibleEffects()
            }
            Item { width: 1; height: 12 }
        }
    }

    // Only while the effects frame is shown; Ctrl+Z here is not an undo.
    Shortcut {
        id: selectAllShortcut
        sequence: "Ctrl+A"
        enabled: filters.visible
        onActivated: EffectManager.selectAllVisibleEffects()
    }
    Shortcut {
        id: unselectAllShortcut
        sequence: "Ctrl+Z"
        enabled: filters.visible
        onActivated: EffectManager.unselectAllVisibleEffects()
    }
}
