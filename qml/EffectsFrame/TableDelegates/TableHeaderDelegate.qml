import QtQuick 2.15
import AppColors 1.0
import AppSettings 1.0
import "../../Common/functions.js" as Functions

// A column title of the effects table.
Rectangle {
    id: header

    property string text: ""

    implicitWidth: 40
    implicitHeight: 30
    color: AppColors.surface

    Text {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: header.text
        font.bold: true
        font.pixelSize: Math.round(Functions.getTableFontSize(AppSettings.tableScale))
        color: AppColors.onSurface
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 2
        color: AppColors.background
    }
}
