pragma Singleton
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.impl 2.12
import AppColors 1.0
import AppGlobalVaribles 1.0
import DeviceManager 1.0
import Translator 1.0

// How to restart the pedal in the mode an operation needs, for the chosen
// model's family. Sends no answer.
DialogFrame {
    id: dialog
    objectName: "deviceModeDialog"

    property bool isFWUpdateMode: true

    readonly property string _holdUpDown: qsTr("- while holding down the up and down buttons, connect the device to the computer using the USB cable") + Translator.emptyString
    readonly property string _holdBothFootswitches: qsTr("- while holding both footswitches, connect the device to the computer using the USB cable") + Translator.emptyString
    readonly property string _powerSwitch: qsTr("- connect the device to the computer using the USB cable, while holding both footswitches FS1 and FS2 set the POWER switch to ON") + Translator.emptyString

    // The instruction for the mode and the family of the chosen model.
    function instruction(fwUpdateMode, device) {
        if (!fwUpdateMode)
            return qsTr("- without pressing any buttons, connect the device to the computer using a USB cable") + Translator.emptyString
        if (DeviceManager.isMsDevice(device) || DeviceManager.isBGonDevice(device) || DeviceManager.isBGXonDevice(device))
            return _holdUpDown
        if (DeviceManager.isGBA_FourDevice(device) || DeviceManager.isGBAX_FourDevice(device))
            return _holdBothFootswitches
        if (DeviceManager.isGB3nDevice(device) || DeviceManager.isG5nDevice(device))
            return _powerSwitch
        return ""
    }

    title: qsTr("Change device mode") + Translator.emptyString
    // 360 high, and as wide as the picture and the text's 360, where the
    // window has that room; a smaller window gets a smaller picture.
    readonly property real _roomWidth: parent ? parent.width - 20 : 800
    width: imageArea.width + 360
    height: Math.min(360, parent ? parent.height - 10 : 360)
    defaultButton: okButton

    // The picture fits the height above the button row and the width the
    // text leaves, 25 pixels around it.
    Item {
        id: imageArea
        readonly property real _naturalWidth: deviceImage.implicitHeight > 0
                                              ? deviceImage.implicitWidth * Math.max(0, Math.min(deviceImage.implicitHeight, height - 50))
                                                / deviceImage.implicitHeight : 0
        readonly property real imageWidth: Math.max(0, Math.min(_naturalWidth, dialog._roomWidth - 360 - 50))
        readonly property real imageHeight: deviceImage.implicitWidth > 0
                                            ? imageWidth * deviceImage.implicitHeight / deviceImage.implicitWidth : 0
        width: imageWidth + 50
        height: parent.height - 44

        ColorImage {
            id: deviceImage
            objectName: "deviceModeDialogImage"
            anchors.centerIn: parent
            width: parent.imageWidth
            height: parent.imageHeight
            fillMode: Image.PreserveAspectFit
            source: DeviceManager.currentDeviceIcon !== "" ? "qrc:/" + DeviceManager.currentDeviceIcon : ""
            color: AppColors.onSurface
        }
        ColorImage {
            objectName: "deviceModeDialogFirmwareImage"
            anchors.fill: deviceImage
            fillMode: Image.PreserveAspectFit
            visible: dialog.isFWUpdateMode
            source: DeviceManager.currentDeviceIconFirmwareChange !== ""
                    ? "qrc:/" + DeviceManager.currentDeviceIconFirmwareChange : ""
            color: AppColors.primary
        }
    }

    Column {
        anchors.left: imageArea.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10
        spacing: 10

        Label {
            objectName: "deviceModeDialogHeading"
            width: parent.width
            text: dialog.isFWUpdateMode ? qsTr("Restart the device in firmware update mode:") + Translator.emptyString
                                        : qsTr("Restart the device in normal mode:") + Translator.emptyString
            wrapMode: Text.Wrap
            font.pixelSize: 18
            font.bold: true
            color: AppColors.onBackground
        }
        Label {
            objectName: "deviceModeDialogTurnOff"
            width: parent.width
            text: qsTr("- turn off the device") + Translator.emptyString
            wrapMode: Text.Wrap
            font.pixelSize: 16
            color: AppColors.onBackground
        }
        Label {
            objectName: "deviceModeDialogInstruction"
            width: parent.width
            text: dialog.instruction(dialog.isFWUpdateMode, AppGlobalVaribles.currentDeviceIndex)
            wrapMode: Text.Wrap
            font.pixelSize: 16
            color: AppColors.onBackground
        }
    }

    ButtonDialog {
        id: okButton
        objectName: "deviceModeDialogOk"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: 120
        height: 28
        text: qsTr("Ok") + Translator.emptyString
        onReleased: dialog.close()
    }
}
