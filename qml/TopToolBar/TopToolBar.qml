import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppColors 1.0
import AppGlobalVaribles 1.0
import AppSettings 1.0
import DeviceManager 1.0
import Translator 1.0
import "../Common"
import "../Common/functions.js" as Functions
import "../EffectsFrame"
import "../FirmwareFrame"
import "../ExperimentalFrame"
import "../CustomEffectsFrame"
import "../SettingsFrame"
import "../AboutFrame"

// The frame's name, the pedal model chooser with its connection state, the
// chosen frame's own tool bar and the "Donate" button.
Rectangle {
    id: topToolBar

    property string frameName: ""
    // Index of the frame whose tool bar shows.
    property alias currentIndex: toolBars.currentIndex
    readonly property alias comboBoxDevices: comboBoxDevices

    color: AppColors.secondary

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12

        Label {
            objectName: "frameNameLabel"
            text: topToolBar.frameName
            font.pixelSize: 20
            font.weight: AppGlobalVaribles.os === "MacOS" ? Font.DemiBold : Font.Bold
            color: AppColors.onSecondary
        }

        ComboBoxDevices {
            id: comboBoxDevices
            objectName: "comboBoxDevices"
            Layout.preferredWidth: 126
            Layout.preferredHeight: 30

            // Written on every change of the chosen row, and once when the bar
            // is complete: a box that starts on row 0 reports no change.
            function _chooseModel(row) {
                AppGlobalVaribles.currentDeviceIndex = row
                AppSettings.lastSelectedDevice = row
            }

            onCurrentIndexChanged: {
                if (_completed && currentIndex >= 0)
                    _chooseModel(currentIndex)
            }
            onIsDeviceConnectedChanged: AppGlobalVaribles.isDeviceConnected = isDeviceConnected

            property bool _completed: false
            Component.onCompleted: {
                // A stored model that the catalog does not list falls back to the first one.
                var row = AppSettings.lastSelectedDevice
                if (row < 0 || row >= count)
                    row = 0
                currentIndex = row
                _completed = true
                _chooseModel(row)
                AppGlobalVaribles.isDeviceConnected = isDeviceConnected
            }

            Connections {
                target: DeviceManager
                function onDeviceListChanged(deviceNumber) {
                    if (comboBoxDevices.currentIndex !== deviceNumber)
                        comboBoxDevices.currentIndex = deviceNumber
                }
            }
        }

        Label {
            objectName: "connectionLabel"
            Layout.maximumWidth: 150
            text: comboBoxDevices.isDeviceConnected ? qsTr("Connected") + Translator.emptyString
                                                    : qsTr("Not connected") + Translator.emptyString
            font.pixelSize: 16
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: AppColors.onSecondary
        }

        ToolBarSeparator {
        }

        StackLayout {
            id: toolBars
            objectName: "toolBars"
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: Math.max(0, implicitWidth - 100)

            EffectsTopToolBar {
                objectName: "effectsTopToolBar"
            }
            FirmwareTopToolBar {
                objectName: "firmwareTopToolBar"
            }
            ExperimentalTopToolBar {
                objectName: "experimentalTopToolBar"
            }
            CustomEffectsTopToolBar {
                objectName: "customEffectsTopToolBar"
            }
            SettingsTopToolBar {
                objectName: "settingsTopToolBar"
            }
            AboutTopToolBar {
                objectName: "aboutTopToolBar"
            }
        }

        ToolBarSeparator {
            Layout.preferredWidth: 28
            verticalLineVisible: false
            visible: donateButton.visible
        }

        ButtonColored {
            id: donateButton
            objectName: "donateButton"
            text: qsTr("Donate") + Translator.emptyString
            color: AppColors.primary
            // Hidden where the installation names no web site.
            visible: Functions.donatePageUrl() !== ""
            onClicked: Qt.openUrlExternally(Functions.donatePageUrl())
        }
    }
}
