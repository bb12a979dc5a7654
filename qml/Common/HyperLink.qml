import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0

// A link to `url`, shown as `title`. A link without an address (a site that
// the installation does not name) is not shown. Tab reaches it; Enter or
// Space opens it. It takes the focus from the keys only, so it shows the
// focus frame whenever it has the focus.
Label {
    id: link

    property string url: ""
    property string title: url

    function open() {
        if (link.url !== "")
            Qt.openUrlExternally(link.url)
    }

    visible: url !== ""
    text: title
    wrapMode: Text.WrapAnywhere
    font.underline: true
    color: mouseArea.containsMouse ? Qt.lighter(AppColors.primary, 1.25) : AppColors.primary
    activeFocusOnTab: true
    Keys.onPressed: {
        var press = event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter
        if (press)
            link.open()
        event.accepted = press
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onReleased: link.open()
    }

    FocusFrame {
        objectName: "hyperLinkFocusFrame"
        control: link
        shown: link.activeFocus
    }
}
