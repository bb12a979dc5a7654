import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0
import AppGlobalVaribles 1.0
import "dialogCount.js" as DialogCount

// The common frame of the dialogs and progress windows: a modal dialog centred
// on the window, a background inset by one pixel and a title area on top.
// Content goes below the title, in `contentArea`. Escape rejects it where
// closePolicy allows. Each open frame is counted (dialogCount.js), so that
// a request to show something else waits until the user has closed it.
Dialog {
    id: frame

    default property alias content: contentArea.data
    readonly property alias titleArea: titleArea
    readonly property alias contentArea: contentArea

    modal: true
    focus: true
    padding: 0
    topPadding: 0
    bottomPadding: 0
    leftPadding: 0
    rightPadding: 0
    header: null
    footer: null
    anchors.centerIn: parent
    closePolicy: Popup.CloseOnEscape

    // The request of AppDialog.ask that this frame shows, until it is
    // answered; an opening by other means shows none.
    property var _request: null
    property bool _requestOpening: false
    property bool _counted: false

    onAboutToShow: {
        if (!_requestOpening)
            _request = null
        _requestOpening = false
        if (!_counted) {
            _counted = true
            DialogCount.opened()
        }
    }
    onAboutToHide: {
        if (_counted) {
            _counted = false
            DialogCount.closed()
        }
    }
    // The request being answered, taken so that it is answered once.
    function _takeRequest() {
        var request = _request
        _request = null
        return request
    }

    background: Rectangle {
        color: AppColors.onSecondaryInactive
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            color: AppColors.background
        }
    }

    contentItem: Item {
        Rectangle {
            id: titleArea
            objectName: frame.objectName + "TitleArea"
            x: 1
            y: 1
            width: parent.width - 2
            height: titleLabel.implicitHeight + 6
            color: AppColors.isLightColorTheme ? AppColors.secondary : AppColors.surface

            Label {
                id: titleLabel
                objectName: frame.objectName + "Title"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 5
                anchors.rightMargin: 5
                anchors.verticalCenter: parent.verticalCenter
                text: frame.title
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 16
                font.weight: AppGlobalVaribles.os === "MacOS" ? Font.DemiBold : Font.Bold
                color: AppColors.isLightColorTheme ? AppColors.onSecondary : AppColors.onSurface
            }
        }

        Item {
            id: contentArea
            x: 1
            y: titleArea.y + titleArea.height
            width: parent.width - 2
            height: parent.height - y - 1
        }
    }
}
