import QtQuick 2.15
import QtQuick.Layouts 1.15
import AppColors 1.0

// Space between tool-bar groups, with an optional vertical line.
Item {
    id: separator

    // Qt.AlignHCenter, Qt.AlignLeft or Qt.AlignRight
    property int verticalLineVAlign: Qt.AlignHCenter
    property bool verticalLineVisible: true

    implicitWidth: 40
    height: parent ? parent.height : 0
    Layout.fillHeight: true

    Rectangle {
        visible: separator.verticalLineVisible
        width: 2
        height: Math.max(0, separator.height - 24)
        anchors.verticalCenter: parent.verticalCenter
        x: separator.verticalLineVAlign === Qt.AlignLeft ? 0
           : separator.verticalLineVAlign === Qt.AlignRight ? separator.width - width
           : (separator.width - width) / 2
        color: AppColors.onSecondaryInactive
    }
}
