import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0
import AppGlobalVaribles 1.0
import AppScreenInfo 1.0
import PedalConnection 1.0

// The common frame of the dialogs and progress windows: a modal dialog centred
// on the window, a background inset by one pixel and a title area on top.
// Content goes below the title, in `contentArea`. Escape rejects it where
// closePolicy allows; Enter (Return or the keypad's) presses the focused
// button, or `defaultButton` where the focus is on no button. The default
// button takes the focus at each opening, so that its frame shows which one
// Enter presses. Each open frame is counted (PedalConnection), so that a
// request to show something else waits until the user has closed it.
Dialog {
    id: frame

    default property alias content: contentArea.data
    readonly property alias titleArea: titleArea
    readonly property alias contentArea: contentArea

    // Made when first used, on the window's content.
    parent: AppScreenInfo.popupParent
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

    // A ButtonDialog of the frame, or null for none.
    property Item defaultButton: null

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
            PedalConnection.dialogOpened()
        }
    }
    onAboutToHide: {
        if (_counted) {
            _counted = false
            PedalConnection.dialogClosed()
        }
    }
    onOpened: {
        if (defaultButton === null || !defaultButton.visible || !defaultButton.enabled)
            return
        defaultButton.forceActiveFocus(Qt.TabFocusReason)
        // A button clicked at an earlier opening gets its focus back with the
        // popup, by no key: it is shown as the keys' focus all the same.
        defaultButton.focusReason = Qt.TabFocusReason
    }

    function _pressDefault(event) {
        // A held key would answer the questions that follow this one too.
        if (event.isAutoRepeat || defaultButton === null || !defaultButton.visible || !defaultButton.enabled)
            return
        defaultButton.trigger()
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

    contentItem: FocusScope {
        focus: true
        Keys.onReturnPressed: frame._pressDefault(event)
        Keys.onEnterPressed: frame._pressDefault(event)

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
