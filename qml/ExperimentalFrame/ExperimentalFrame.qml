import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppColors 1.0
import AppGlobalVaribles 1.0
import EffectManager 1.0
import ThreadManager 1.0
import Translator 1.0
import "../Common"

// The developer frame: single files of the pedal's file system through the
// developer connection. Only the button captions are translated.
Item {
    // Made when the frame is first shown.
    FrameContent {
        sourceComponent: Item {
            id: experimentalFrame

            // Chosen once per run, at the first download.
            property string downloadFolder: ""
            property int _logLines: 0

            readonly property string _hyphens: "---------------------------------------------------"

            function appendLog(line) {
                logArea.text = _logLines === 0 ? line : logArea.text + "\n" + line
                _logLines++
                logArea.cursorPosition = logArea.length
            }

            function eraseLog() {
                logArea.text = ""
                _logLines = 0
            }

            function openMidiPort() {
                if (!AppGlobalVaribles.isDeviceConnected) {
                    appendLog("Midi port is not open: device not connected")
                    return
                }
                ThreadManager.stopDeviceSearch()
                var result = ThreadManager.openMidiPortExperimental()
                if (result === "ok") {
                    appendLog(_hyphens)
                    appendLog("    Midi port is open")
                    appendLog(_hyphens)
                    return
                }
                appendLog("Midi port is not open: " + result)
                ThreadManager.startDeviceSearch()
            }

            function closeMidiPort() {
                var result = ThreadManager.closeMidiPortExperimental()
                appendLog("")
                appendLog(result === "ok" ? "Midi port is closed" : "Error Midi port closing: " + result)
                ThreadManager.startDeviceSearch()
            }

            function getFsSize() {
                var map = ThreadManager.getFsPageSizeExperimental()
                if (map.result !== "ok") {
                    appendLog("Error Get FS Size: " + map.result)
                    return
                }
                appendLog(map.message)
                appendLog("FS page size = " + map.fsPageSize)
                appendLog("Free page size = " + map.freePageSize)
            }

            function getFileList() {
                var map = ThreadManager.getFileListExperimental()
                if (map.result !== "ok") {
                    appendLog("Error Get File list: " + map.result)
                    return
                }
                appendLog(map.message)
                appendLog("")
                appendLog("Files in device: ")
                for (var i = 0; i < map.fileList.length; ++i)
                    appendLog(map.fileList[i] + " - byteSize: " + map.byteSizeList[i] + " - pageSize: " + map.pageSizeList[i])
            }

            function getFileInfo() {
                var name = fileNameField.text
                var map = ThreadManager.getFileInfoExperimental(name)
                if (map.result !== "ok") {
                    appendLog("Error Get File info: " + map.result)
                    return
                }
                appendLog(map.message)
                appendLog("File name: " + name)
                appendLog("File exist: " + map.fileExist)
                if (map.fileExist) {
                    appendLog("File byte size: " + map.byteSize)
                    appendLog("File page size: " + map.pageSize)
                }
            }

            function downloadFile() {
                if (downloadFolder === "") {
                    downloadFolderDialog.open()
                    return
                }
                _download()
            }

            function _download() {
                var name = fileNameField.text
                var result = ThreadManager.downloadFileExperimental(name, downloadFolder)
                appendLog("")
                appendLog(result === "ok" ? "File " + name + " downloaded" : "Error downloading " + name + " : " + result)
            }

            function uploadFile(url) {
                var path = EffectManager.getFullFileNameFromUrl(url)
                var result = ThreadManager.uploadFileExperimental(url)
                appendLog("")
                appendLog(result === "ok" ? "File " + path + " uploaded" : "Error uploading " + path + " : " + result)
            }

            function deleteFile() {
                var name = fileNameField.text
                var result = ThreadManager.deleteFileExperimental(name)
                appendLog("")
                appendLog(result === "ok" ? "File " + name + " deleted" : result)
            }

            AppFileDialog {
                id: downloadFolderDialog
                objectName: "downloadFolderDialog"
                title: "Select download folder"
                selectFolder: true
                onAccepted: {
                    experimentalFrame.downloadFolder = String(fileUrl)
                    experimentalFrame._download()
                }
            }

            AppFileDialog {
                id: uploadFileDialog
                objectName: "uploadFileDialog"
                title: "Selet file to upload"
                nameFilters: ["Zoom effect files version 2 (*.zd2, *.ZD2, *.Zd2, *.zD2)", "All files (*):"]
                defaultSuffix: "kvx"
                onAccepted: experimentalFrame.uploadFile(String(fileUrl))
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 20

                RowLayout {
                    spacing: 20
                    Button {
                        objectName: "experimentalOpenPortButton"
                        text: qsTr("Open Midi port") + Translator.emptyString
                        onClicked: experimentalFrame.openMidiPort()
                    }
                    Button {
                        objectName: "experimentalClosePortButton"
                        text: qsTr("Close Midi port") + Translator.emptyString
                        onClicked: experimentalFrame.closeMidiPort()
                    }
                }

                // One row where the window is wide enough; a narrow one wraps it
                // rather than cutting off the file-name field.
                Flow {
                    Layout.fillWidth: true
                    spacing: 20
                    Button {
                        objectName: "experimentalFsSizeButton"
                        text: qsTr("Get FS size") + Translator.emptyString
                        onClicked: experimentalFrame.getFsSize()
                    }
                    Button {
                        objectName: "experimentalFileListButton"
                        text: qsTr("Get file list") + Translator.emptyString
                        onClicked: experimentalFrame.getFileList()
                    }
                    Button {
                        objectName: "experimentalFileInfoButton"
                        text: qsTr("Get file info") + Translator.emptyString
                        onClicked: experimentalFrame.getFileInfo()
                    }
                    Button {
                        objectName: "experimentalDownloadButton"
                        text: qsTr("Download file") + Translator.emptyString
                        onClicked: experimentalFrame.downloadFile()
                    }
                    Button {
                        objectName: "experimentalUploadButton"
                        text: qsTr("Upload file") + Translator.emptyString
                        onClicked: uploadFileDialog.open()
                    }
                    Button {
                        objectName: "experimentalDeleteButton"
                        text: qsTr("Delete file") + Translator.emptyString
                        onClicked: experimentalFrame.deleteFile()
                    }
                    TextField {
                        id: fileNameField
                        objectName: "experimentalFileNameField"
                        width: 200
                        selectByMouse: true
                    }
                }

                Label {
                    text: "Result:"
                    color: AppColors.onBackground
                }

                ScrollView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true

                    TextArea {
                        id: logArea
                        objectName: "experimentalLog"
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 13
                        color: AppColors.onBackground
                    }
                }

                Button {
                    objectName: "experimentalEraseButton"
                    text: qsTr("Erase result") + Translator.emptyString
                    onClicked: experimentalFrame.eraseLog()
                }
            }
        }
    }
}
