import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0

// A link to `url`, shown as `title`. A link without an address (a site that
// the installation does not name) is not shown.
Label {
    id: link

    property string url: ""
    property string title: url

    visible: url !== ""
    text: title
    textFormat: Text.PlainText
    wrapMode: Text.WrapAnywhere
    font.underline: true
    color: mouseArea.containsMouse ? Qt.lighter(AppColors.primary, 1.25) : AppColors.primary

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onReleased: {
            if (link.url !== "")
                Qt.openUrlExternally(link.url)
        }
    }
}
