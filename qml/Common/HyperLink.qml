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
    textFormat: Text.PlainText
    wrapMode: Text.WrapAnywhere
    font.underline: true
    color: mouseArea.containsMouse ? Qt.lighter(AppColors.primary, 1.25) : AppColors.primary
    activeFocusOnTab: true
    // Room above and below the text for the focus frame, inside the link's
    // own box: a link at the end of a scrolled area shows it whole. Beside
    // the text the frame reaches out of the box, which leaves the text where
    // the layout puts it.
    topPadding: 2
    bottomPadding: 2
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

    // Around the text, clear of its letters, however wide the row lays the link out.
    FocusFrame {
        objectName: "hyperLinkFocusFrame"
        control: link
        shown: link.activeFocus
        anchors.fill: undefined
        x: -4
        width: Math.min(link.contentWidth, link.width) + 8
        height: link.height
    }
}
