import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0
import Translator 1.0

// One progress bar with its message and an Ok button for the caller to
// enable. A value of 0 shows an unmeasured step (a segment that moves on with
// each new report); values above 1 show a full bar. What it draws follows the
// reports at most twice a second. Only the caller closes it, or the user
// once closing is enabled.
DialogFrame {
    id: window

    property string message: ""
    property real value: 0
    property bool closeEnabled: false
    // True: the message stands centred between the title and the bar;
    // false: it follows 12 pixels under the title.
    property bool messageCentred: true

    width: 400
    defaultButton: okButton
    closePolicy: closeEnabled ? Popup.CloseOnEscape : Popup.NoAutoClose
    onAboutToShow: shown.flush()

    ProgressThrottle {
        id: shown
        figures: [window.message, window.value]
    }

    Label {
        id: messageLabel
        objectName: window.objectName + "Message"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 16
        y: window.messageCentred ? (bar.y - height) / 2 : 12
        text: shown.shown[0] !== undefined ? shown.shown[0] : ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: 16
        color: AppColors.onBackground
    }

    JobProgressBar {
        id: bar
        objectName: window.objectName + "Bar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        y: window.messageCentred ? okButton.y - 14 - height : messageLabel.y + messageLabel.height + 16
        readonly property real shownValue: shown.shown[1] !== undefined ? shown.shown[1] : 0
        indeterminate: shownValue === 0
        value: Math.min(Math.max(shownValue, 0), 1)
        step: shown.shownChanges
    }

    ButtonDialog {
        id: okButton
        objectName: window.objectName + "Ok"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: 120
        height: 28
        text: qsTr("Ok") + Translator.emptyString
        enabled: window.closeEnabled
        onReleased: window.close()
    }
}
