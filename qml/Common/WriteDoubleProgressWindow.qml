pragma Singleton
import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0
import Translator 1.0

// Two bars: the top one (an unmeasured step at 0) for the whole write, the
// bottom one for the current step. What it draws follows the reports at most
// twice a second.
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
    onAboutToShow: shown.flush()

    // The figures as drawn: top message, top value, bottom message, bottom value.
    function _shown(at, none) {
        var value = shown.shown[at]
        return value !== undefined ? value : none
    }

    ProgressThrottle {
        id: shown
        figures: [window.messageTop, window.valueTop, window.messageBottom, window.valueBottom]
    }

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
            text: window._shown(0, "")
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            font.pixelSize: 16
            color: AppColors.onBackground
        }
        JobProgressBar {
            objectName: "writeDoubleProgressWindowBarTop"
            width: parent.width
            indeterminate: window._shown(1, 0) === 0
            value: Math.min(Math.max(window._shown(1, 0), 0), 1)
            step: shown.shownChanges
        }
        Label {
            objectName: "writeDoubleProgressWindowMessageBottom"
            width: parent.width
            text: window._shown(2, "")
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            font.pixelSize: 16
            color: AppColors.onBackground
        }
        JobProgressBar {
            objectName: "writeDoubleProgressWindowBarBottom"
            width: parent.width
            value: Math.min(Math.max(window._shown(3, 0), 0), 1)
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
