import QtQuick 2.15
import QtQuick.Controls 2.15
import AppGlobalVaribles 1.0
import Translator 1.0

// "All" and "None" for one group of filter switches: the switches are set
// first, then the group's filters in one call, so the views filter once.
Item {
    id: buttons

    // The Repeater of the group's switches and the group's filter model.
    property Item switches
    property var filterModel
    // Called after the filters were set (the type group refreshes its proxy).
    property var afterChange: null

    function setAll(checked) {
        for (var i = 0; i < switches.count; ++i)
            switches.itemAt(i).checked = checked
        filterModel.setAllFilters(checked)
        if (afterChange)
            afterChange()
    }

    implicitWidth: 190
    implicitHeight: 28

    Button {
        id: allButton
        objectName: buttons.objectName + "All"
        x: 0
        width: (buttons.width - 4) / 2
        height: buttons.height
        text: qsTr("All") + Translator.emptyString
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Select all filters") + Translator.emptyString
        ToolTip.delay: AppGlobalVaribles.toolTipDelay
        ToolTip.timeout: AppGlobalVaribles.toolTipTimeout
        onClicked: buttons.setAll(true)
    }

    Button {
        objectName: buttons.objectName + "None"
        x: allButton.width + 4
        width: (buttons.width - 4) / 2
        height: buttons.height
        text: qsTr("None") + Translator.emptyString
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Unselect all filters") + Translator.emptyString
        ToolTip.delay: AppGlobalVaribles.toolTipDelay
        ToolTip.timeout: AppGlobalVaribles.toolTipTimeout
        onClicked: buttons.setAll(false)
    }
}
