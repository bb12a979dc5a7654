import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0
import EffectManager 1.0
import Translator 1.0

// One filter as a switch. It starts from the filter's state and writes the
// user's toggles back; after a list file was applied, or whenever the filter
// itself changes, it reads the state again. `filter` is the delegate's model object.
Switch {
    id: filterSwitch

    property var filter

    objectName: "filterSwitch_" + filter.name
    text: filter.name === "Other" ? qsTr("Other") + Translator.emptyString : filter.name
    implicitHeight: Math.max(22, Math.min(28, implicitContentHeight + topPadding + bottomPadding))
    topPadding: 2
    bottomPadding: 2
    spacing: 8

    indicator: Rectangle {
        x: filterSwitch.leftPadding
        y: (filterSwitch.height - height) / 2
        implicitWidth: 40
        implicitHeight: 18
        radius: 9
        color: filterSwitch.checked ? AppColors.primary : "transparent"
        border.width: 2
        border.color: filterSwitch.checked ? AppColors.primary
                      : filterSwitch.hovered ? AppColors.onSurface : AppColors.onSurfaceInactive

        Rectangle {
            x: filterSwitch.checked ? parent.width - width - 4 : 4
            anchors.verticalCenter: parent.verticalCenter
            width: 10
            height: 10
            radius: 5
            color: filterSwitch.checked ? AppColors.onPrimary
                   : filterSwitch.hovered ? AppColors.onSurface : AppColors.onSurfaceInactive
        }
    }

    contentItem: Text {
        leftPadding: filterSwitch.indicator.width + filterSwitch.spacing
        verticalAlignment: Text.AlignVCenter
        text: filterSwitch.text
        textFormat: Text.PlainText
        font: filterSwitch.font
        color: AppColors.onSurface
    }

    readonly property bool _filterChecked: filter.checked

    onToggled: filter.checked = checked
    on_FilterCheckedChanged: checked = _filterChecked
    Component.onCompleted: checked = filter.checked

    Connections {
        target: EffectManager
        function onFilterLoadFromFile() {
            filterSwitch.checked = filterSwitch.filter.checked
        }
    }
}
