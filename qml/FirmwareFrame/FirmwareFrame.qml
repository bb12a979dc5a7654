import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.impl 2.12
import QtQuick.Layouts 1.15
import AppColors 1.0
import AppDialog 1.0
import AppGlobalVaribles 1.0
import DeviceManager 1.0
import ThreadManager 1.0
import Translator 1.0
import WriteProgressWindow 1.0
import "../Common"
import "../Common/jobFunctions.js" as JobFunctions

// The firmware frame: installs in the connected pedal the firmware of a model
// of its family (or its own), then tells how to reset the pedal.
Item {
    id: firmwareFrame

    readonly property int device: AppGlobalVaribles.currentDeviceIndex
    readonly property bool supported: DeviceManager.currentDeviceFirmwareChangeSupport
    // Entries { text, target } for the chosen model's family.
    readonly property var targets: supported ? targetList(device) : []

    // The firmware the program carries for each family; the version is only shown.
    function targetList(number) {
        if (DeviceManager.isMsDevice(number))
            return [{ text: "MS-50G - v3.10", target: DeviceManager.MS_50G },
                    { text: "MS-60B - v2.10", target: DeviceManager.MS_60B },
                    { text: "MS-70CDR - v2.10", target: DeviceManager.MS_70CDR }]
        if (DeviceManager.isBGXonDevice(number))
            return [{ text: "G1Xon - v1.21", target: DeviceManager.G1Xon },
                    { text: "B1Xon - v1.30", target: DeviceManager.B1Xon }]
        if (DeviceManager.isBGonDevice(number))
            return [{ text: "G1on - v1.21", target: DeviceManager.G1on },
                    { text: "B1on - v1.30", target: DeviceManager.B1on }]
        if (DeviceManager.isGBA_FourDevice(number))
            return [{ text: "G1 Four - v2.00", target: DeviceManager.G1_Four },
                    { text: "B1 Four - v2.00", target: DeviceManager.B1_Four },
                    { text: "A1 Four - v1.01", target: DeviceManager.A1_Four }]
        if (DeviceManager.isGBAX_FourDevice(number))
            return [{ text: "G1X Four - v2.00", target: DeviceManager.G1X_Four },
                    { text: "B1X Four - v2.00", target: DeviceManager.B1X_Four }]
        if (DeviceManager.isGB3nDevice(number))
            return [{ text: "G3n - v2.20", target: DeviceManager.G3n },
                    { text: "B3n - v2.20", target: DeviceManager.B3n }]
        return []
    }

    // The second and third steps of the factory reset for the family.
    function resetSteps(number) {
        if (DeviceManager.isMsDevice(number))
            return [qsTr("- while holding \"Parameter 1\" button, turn on device") + Translator.emptyString,
                    qsTr("- when the display appears \"All INITIALIZE\",\n press the FOOTSWITCH to start initialization of the device") + Translator.emptyString]
        if (DeviceManager.isBGonDevice(number) || DeviceManager.isBGXonDevice(number))
            return [qsTr("- while holding \"Home\" button, turn on device") + Translator.emptyString,
                    qsTr("- when the display appears \"All INITIALIZE\",\n press the \"Enter\" button to start initialization of the device") + Translator.emptyString]
        if (DeviceManager.isGBA_FourDevice(number) || DeviceManager.isGBAX_FourDevice(number))
            return [qsTr("- while holding \"Mode switch\" button, turn on device") + Translator.emptyString,
                    qsTr("- when the display appears \"All INITIALIZE\",\n select with \"Parameter knob 1\" YES, \n press any of the footswitches, to start initialization of the device") + Translator.emptyString]
        if (DeviceManager.isGB3nDevice(number))
            return [qsTr("- while holding \"Control knob\", set the POWER switch to ON") + Translator.emptyString,
                    qsTr("- when the display appears \"All INITIALIZE\",\n turn \"Control knob\" to select YES\" \n - press \"Control knob\" to start initialization of the device") + Translator.emptyString]
        return [qsTr("Unknown device model") + Translator.emptyString, ""]
    }

    // What the frame shows, made when it is first shown.
    FrameContent {
        sourceComponent: Item {
            id: content

            function start() {
                startButton.enabled = false
                var entry = firmwareFrame.targets[targetComboBox.currentIndex]
                if (!AppGlobalVaribles.isDeviceConnected) {
                    AppDialog.showError(qsTr("Device not connected") + Translator.emptyString,
                                        qsTr("Error") + Translator.emptyString)
                } else if (entry !== undefined) {
                    JobFunctions.runPedalJob(progressListener, _openProgressWindow,
                                             function() { return ThreadManager.changeFirmware(entry.target) },
                                             [WriteProgressWindow])
                }
                startButton.enabled = true
            }

            function _openProgressWindow() {
                WriteProgressWindow.value = 0
                WriteProgressWindow.message = ""
                WriteProgressWindow.closeEnabled = false
                WriteProgressWindow.open()
            }

            Connections {
                id: progressListener
                target: ThreadManager
                enabled: false
                function onFwChangeProgressSignal(message, completionPercent) {
                    WriteProgressWindow.message = message
                    WriteProgressWindow.value = completionPercent
                    if (completionPercent >= 1)
                        WriteProgressWindow.closeEnabled = true
                }
            }

            Label {
                objectName: "firmwareNotSupportedLabel"
                visible: !firmwareFrame.supported
                anchors.fill: parent
                anchors.topMargin: 20
                anchors.rightMargin: 20
                anchors.bottomMargin: 20
                anchors.leftMargin: 40
                text: qsTr("Firmware change is not supported for this device model") + Translator.emptyString
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 24
                color: AppColors.onBackground
            }

            Flickable {
                id: flickable
                objectName: "firmwareChangeArea"
                visible: firmwareFrame.supported
                anchors.fill: parent
                contentWidth: width
                contentHeight: column.height + 40
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                // Shown whenever there is more to see.
                ScrollBar.vertical: ScrollBar {
                    policy: flickable.contentHeight > flickable.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                ColumnLayout {
                    id: column
                    x: 40
                    y: 20
                    width: flickable.width - 60
                    spacing: 0

                    RowLayout {
                        id: targetRow
                        spacing: 20

                        Label {
                            text: qsTr("Change firmware to:") + Translator.emptyString
                            font.pixelSize: 18
                            font.bold: true
                            color: AppColors.onBackground
                        }
                        ComboBoxColored {
                            id: targetComboBox
                            objectName: "firmwareTargetComboBox"
                            Layout.preferredWidth: 170
                            model: firmwareFrame.targets.map(function(entry) { return entry.text })
                            // Another family's list starts at its first entry.
                            onModelChanged: currentIndex = 0
                        }
                    }

                    Button {
                        id: startButton
                        objectName: "firmwareStartButton"
                        Layout.topMargin: 20
                        Layout.preferredWidth: targetRow.width
                        text: qsTr("Start") + Translator.emptyString
                        onClicked: content.start()
                    }

                    Label {
                        Layout.topMargin: 20
                        text: qsTr("Warning!") + Translator.emptyString
                        font.pixelSize: 18
                        font.bold: true
                        color: AppColors.onBackground
                    }
                    Label {
                        objectName: "firmwareWarningText"
                        Layout.fillWidth: true
                        text: qsTr("When changing the firmware, overwriting only the Main and Preset sections,\nThe Boot does not drop. Because of this, the risk of device failure is minimal.\nThe list of effects does not appear, the work of presets is not guaranteed.\n\nMake sure you have working USB cables and ports for your computer and pedals.\nIf an error occurs, it is recommended to update the firmware with the original firmware update utility.") + Translator.emptyString
                        wrapMode: Text.WordWrap
                        color: AppColors.onBackground
                    }

                    Label {
                        objectName: "firmwareResetHeading"
                        Layout.topMargin: 20
                        Layout.fillWidth: true
                        text: qsTr("After changing the firmware for correct operation, it is recommended to reset the settings to the factory:") + Translator.emptyString
                        wrapMode: Text.WordWrap
                        font.bold: true
                        color: AppColors.onBackground
                    }

                    RowLayout {
                        Layout.topMargin: 10
                        Layout.fillWidth: true
                        spacing: 40

                        Item {
                            Layout.alignment: Qt.AlignTop
                            implicitWidth: deviceImage.implicitWidth
                            implicitHeight: deviceImage.implicitHeight

                            ColorImage {
                                id: deviceImage
                                objectName: "firmwareDeviceImage"
                                source: DeviceManager.currentDeviceIcon !== "" ? "qrc:/" + DeviceManager.currentDeviceIcon : ""
                                color: AppColors.onSurface
                            }
                            ColorImage {
                                objectName: "firmwareFactoryResetImage"
                                anchors.fill: deviceImage
                                source: DeviceManager.currentDeviceIconFactoryReset !== ""
                                        ? "qrc:/" + DeviceManager.currentDeviceIconFactoryReset : ""
                                color: AppColors.primary
                            }
                        }

                        ColumnLayout {
                            Layout.alignment: Qt.AlignTop
                            Layout.fillWidth: true
                            spacing: 6

                            Repeater {
                                model: [qsTr("- turn off device") + Translator.emptyString]
                                       .concat(firmwareFrame.resetSteps(firmwareFrame.device))
                                Label {
                                    objectName: "firmwareResetStep" + index
                                    Layout.fillWidth: true
                                    visible: modelData !== ""
                                    text: modelData
                                    wrapMode: Text.WordWrap
                                    color: AppColors.onBackground
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
