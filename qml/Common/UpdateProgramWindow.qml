pragma Singleton
import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0
import AppDialog 1.0
import ThreadManager 1.0
import Translator 1.0

// Downloads the setup of the offered version and starts it on request.
DialogFrame {
    id: window
    objectName: "updateProgramWindow"

    property string message: ""
    property real value: 0

    title: qsTr("Program update") + Translator.emptyString
    width: 400
    height: 140
    // Once the download has ended; Enter never cancels it.
    defaultButton: updateButton

    // Escape ends the download as "Cancel" does: a download left running
    // behind the closed window would meet the next one when it opens again.
    onRejected: {
        if (downloadListener.enabled) {
            downloadListener.enabled = false
            ThreadManager.cancelUpdate()
        }
    }

    onAboutToShow: {
        message = qsTr("Download: 0%") + Translator.emptyString
        updateButton.visible = false
        value = 0
        downloadListener.enabled = true
        ThreadManager.update()
    }

    Connections {
        id: downloadListener
        target: ThreadManager
        enabled: false
        function onUpdateDownloadProgress(bytesReceived, bytesTotal) {
            window.value = bytesTotal > 0 ? bytesReceived / bytesTotal : 0
            window.message = qsTr("Download: %1%").arg(Math.floor(window.value * 100)) + Translator.emptyString
        }
        function onEndUpdateSignal(result) {
            window.message = result
            downloadListener.enabled = false
            updateButton.visible = true
        }
    }

    // Update errors reach the user also when this window is closed.
    Connections {
        target: ThreadManager
        function onUpdateError(errorMessage) {
            downloadListener.enabled = false
            window.close()
            AppDialog.showError(errorMessage, qsTr("Update error") + Translator.emptyString)
        }
    }

    Label {
        objectName: "updateProgramWindowMessage"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 16
        y: 12
        text: window.message
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        font.pixelSize: 16
        color: AppColors.onBackground
    }

    ProgressBar {
        id: bar
        objectName: "updateProgramWindowBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        y: 48
        value: Math.min(Math.max(window.value, 0), 1)
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        spacing: 8

        ButtonDialog {
            id: updateButton
            objectName: "updateProgramWindowUpdate"
            width: 120
            text: qsTr("Update") + Translator.emptyString
            onReleased: ThreadManager.runSetup()
        }
        ButtonDialog {
            objectName: "updateProgramWindowCancel"
            width: 120
            text: qsTr("Cancel") + Translator.emptyString
            onReleased: {
                downloadListener.enabled = false
                ThreadManager.cancelUpdate()
                window.close()
            }
        }
    }
}
