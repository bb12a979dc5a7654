pragma Singleton
import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0
import Translator 1.0

// Two bars: the top one (indeterminate at 0) for the whole write, the bottom
// one for the current step.
DialogFrame {
    id: window
    objectName: "writeDoubleProgressWindow"

    property string messageTop: ""
    property real valueTop: 0
    property string messageBottom: ""
    property real valueBottom: 0
    property bool closeEnabled: false

    title: qsTr("Write progress") + Translator.emptyString
    width: 400
    height: 176
    defaultButton: okButton
    closePolicy: closeEnabled ? Popup.CloseOnEscape : Popup.NoAutoClose

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        anchors.topMargin: 8
        spacing: 8

        Label {
            objectName: "writeDoubleProgressWindowMessageTop"
            width: parent.width
            text: window.messageTop
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            font.pixelSize: 16
            color: AppColors.onBackground
        }
        ProgressBar {
            objectName: "writeDoubleProgressWindowBarTop"
            width: parent.width
            indeterminate: window.valueTop === 0
            value: Math.min(Math.max(window.valueTop, 0), 1)
        }
        Label {
            objectName: "writeDoubleProgressWindowMessageBottom"
            width: parent.width
            text: window.messageBottom
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            font.pixelSize: 16
            color: AppColors.onBackground
        }
        ProgressBar {
            objectName: "writeDoubleProgressWindowBarBottom"
            width: parent.width
            value: Math.min(Math.max(window.valueBottom, 0), 1)
        }
    }

    ButtonDialog {
        id: okButton
        objectName: "writeDoubleProgressWindowOk"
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
