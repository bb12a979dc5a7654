import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppColors 1.0
import AppDialog 1.0
import AppGlobalVaribles 1.0
import AppSettings 1.0
import DeviceManager 1.0
import EffectManager 1.0
import ThreadManager 1.0
import Translator 1.0
import WriteProgressWindow 1.0
import "../Common"
import "../Common/jobFunctions.js" as JobFunctions

// Tool bar of the developer frame: a file-system image or a firmware image
// from a file, written into a pedal in firmware-update mode.
Item {
    id: toolBar

    implicitWidth: buttons.implicitWidth
    implicitHeight: buttons.implicitHeight

    // Where the firmware image goes, by family; -1 where the program knows none.
    function firmwareOffset(number) {
        if (DeviceManager.isMsPlusDevice(number))
            return 0x31000
        if (DeviceManager.isGB3nDevice(number))
            return 0x23000
        if (DeviceManager.isFourDevice(number))
            return 0x28000
        return -1
    }

    // The folder of a chosen file's URL, for the next dialog.
    function _folderOf(fileUrl) {
        var text = String(fileUrl)
        return EffectManager.getPathFromFullFileName(text.substring(0, text.lastIndexOf("/")))
    }

    function _openDialog(dialog, storedFolder) {
        dialog.folder = EffectManager.checkFolderExist(EffectManager.getFullFileNameFromUrl(storedFolder))
        dialog.open()
    }

    function _openProgressWindow() {
        WriteProgressWindow.value = 0
        WriteProgressWindow.message = ""
        WriteProgressWindow.closeEnabled = false
        WriteProgressWindow.open()
    }

    function _showProgress(message, completionPercent) {
        WriteProgressWindow.message = message
        WriteProgressWindow.value = completionPercent
        if (completionPercent >= 1)
            WriteProgressWindow.closeEnabled = true
    }

    function runCommand(button, listener, job) {
        button.enabled = false
        if (!AppGlobalVaribles.isDeviceConnected) {
            AppDialog.showError("Device not connected")
        } else {
            JobFunctions.runPedalJob(listener, _openProgressWindow, job, [WriteProgressWindow])
        }
        button.enabled = true
    }

    function writeFs(fileUrl) {
        runCommand(fsButton, fsProgressListener, function() { return ThreadManager.writeFs(fileUrl) })
    }

    function writeFw(fileUrl) {
        runCommand(fwButton, fwProgressListener, function() {
            var offset = toolBar.firmwareOffset(AppGlobalVaribles.currentDeviceIndex)
            return offset < 0 ? "No supported for this device" : ThreadManager.writeFw(fileUrl, offset)
        })
    }

    function writeFwWithBoot(fileUrl) {
        runCommand(fwBootButton, fwProgressListener, function() { return ThreadManager.writeFw(fileUrl, 0) })
    }

    Connections {
        id: fsProgressListener
        target: ThreadManager
        enabled: false
        function onWriteFsProgressSignal(message, completionPercent) {
            toolBar._showProgress(message, completionPercent)
        }
    }

    Connections {
        id: fwProgressListener
        target: ThreadManager
        enabled: false
        function onWriteFwProgressSignal(message, completionPercent) {
            toolBar._showProgress(message, completionPercent)
        }
    }

    RowLayout {
        id: buttons
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        ImageToolButton {
            id: fsButton
            objectName: "experimentalWriteFsButton"
            icon.source: "qrc:/icons/write_fs_24.png"
            text: qsTr("Write FS bin from file") + Translator.emptyString
            onClicked: toolBar._openDialog(fsDialog, AppSettings.lastUsedFsBinFolder)
        }
        ImageToolButton {
            id: fwButton
            objectName: "experimentalWriteFwButton"
            icon.source: "qrc:/icons/write_fw_24.png"
            text: qsTr("Write FW bin from file") + Translator.emptyString
            onClicked: toolBar._openDialog(fwDialog, AppSettings.lastUsedFwBinFolder)
        }
        ImageToolButton {
            id: fwBootButton
            objectName: "experimentalWriteFwBootButton"
            icon.source: "qrc:/icons/write_fw-boot_24.png"
            text: qsTr("Write FW with Boot bin from file") + Translator.emptyString
            onClicked: toolBar._openDialog(fwBootDialog, AppSettings.lastUsedFwBinFolder)
        }
    }

    // An icon button whose text is its tool tip.
    component ImageToolButton: ToolButton {
        Layout.preferredWidth: 48
        Layout.minimumWidth: 36
        Layout.maximumWidth: 48
        Layout.preferredHeight: 48
        display: AbstractButton.IconOnly
        icon.width: 24
        icon.height: 24
        icon.color: AppColors.onSecondary
        ToolTip.visible: hovered
        ToolTip.text: text
        ToolTip.delay: AppGlobalVaribles.toolTipDelay
        ToolTip.timeout: AppGlobalVaribles.toolTipTimeout
    }

    AppFileDialog {
        id: fsDialog
        objectName: "writeFsFileDialog"
        title: qsTr("Open FS binary file") + Translator.emptyString
        nameFilters: ["Binary files (*.bin)"]
        defaultSuffix: "bin"
        onAccepted: {
            AppSettings.lastUsedFsBinFolder = toolBar._folderOf(fileUrl)
            toolBar.writeFs(String(fileUrl))
        }
    }

    AppFileDialog {
        id: fwDialog
        objectName: "writeFwFileDialog"
        title: qsTr("Open FW binary file") + Translator.emptyString
        nameFilters: ["Binary files (*.bin)"]
        defaultSuffix: "bin"
        onAccepted: {
            AppSettings.lastUsedFwBinFolder = toolBar._folderOf(fileUrl)
            toolBar.writeFw(String(fileUrl))
        }
    }

    AppFileDialog {
        id: fwBootDialog
        objectName: "writeFwBootFileDialog"
        title: qsTr("Open FW with Boot binary file") + Translator.emptyString
        nameFilters: ["Binary files (*.bin)"]
        defaultSuffix: "bin"
        onAccepted: {
            AppSettings.lastUsedFwBinFolder = toolBar._folderOf(fileUrl)
            toolBar.writeFwWithBoot(String(fileUrl))
        }
    }
}
