import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0
import Translator 1.0

// One progress bar with its message and an Ok button for the caller to
// enable. A value of 0 shows a moving bar; values above 1 show a full bar.
// Only the caller closes it, or the user once closing is enabled.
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

    Label {
        id: messageLabel
        objectName: window.objectName + "Message"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 16
        y: window.messageCentred ? (bar.y - height) / 2 : 12
        text: window.message
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: 16
        color: AppColors.onBackground
    }

    ProgressBar {
        id: bar
        objectName: window.objectName + "Bar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        y: window.messageCentred ? okButton.y - 14 - height : messageLabel.y + messageLabel.height + 16
        from: 0
        to: 1
        indeterminate: window.value === 0
        value: Math.min(Math.max(window.value, 0), 1)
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
