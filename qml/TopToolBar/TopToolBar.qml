import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppColors 1.0
import AppGlobalVaribles 1.0
import AppSettings 1.0
import DeviceManager 1.0
import PedalConnection 1.0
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

    // The width a frame's own bar can get down to with all of it shown: its
    // `narrowestWidth` where it has one, else its natural width.
    function _narrowest(bar) {
        if (!bar)
            return 0
        return bar.narrowestWidth !== undefined ? bar.narrowestWidth : bar.implicitWidth
    }

    // The row's width with a frame's bar of that width beside the model
    // chooser and "Donate".
    function _rowWidth(barWidth) {
        var shown = [comboBoxDevices.Layout.minimumWidth, toolBarsSeparator.Layout.minimumWidth, barWidth]
        if (donateButton.visible)
            shown.push(donateSeparator.Layout.minimumWidth, donateButton.Layout.minimumWidth)
        var sum = row.anchors.leftMargin + row.anchors.rightMargin + row.spacing * (shown.length - 1)
        for (var i = 0; i < shown.length; ++i)
            sum += shown[i]
        return Math.ceil(sum)
    }

    // The narrowest bar in which every frame's own tool bar fits whole: the
    // window keeps at least this width where the screen has it.
    readonly property real requiredWidth: {
        var widestBar = 0
        for (var i = 0; i < toolBars.children.length; ++i)
            widestBar = Math.max(widestBar, _narrowest(toolBars.children[i]))
        return _rowWidth(widestBar)
    }
    // Below these widths the connection state and then the frame's name give
    // way (the chooser's colour and the side bar show them too).
    readonly property real _connectionShownWidth: _rowWidth(_narrowest(toolBars.currentBar)) + row.spacing
                                                  + connectionLabel.Layout.minimumWidth
    readonly property real _nameShownWidth: _connectionShownWidth + row.spacing + Math.ceil(frameNameLabel.implicitWidth)

    color: AppColors.secondary

    FontMetrics {
        id: connectionMetrics
        font: connectionLabel.font
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12

        Label {
            id: frameNameLabel
            objectName: "frameNameLabel"
            text: topToolBar.frameName
            font.pixelSize: 20
            font.weight: AppGlobalVaribles.os === "MacOS" ? Font.DemiBold : Font.Bold
            color: AppColors.onSecondary
            visible: topToolBar.width >= topToolBar._nameShownWidth
            Layout.minimumWidth: implicitWidth
        }

        ComboBoxDevices {
            id: comboBoxDevices
            objectName: "comboBoxDevices"
            Layout.preferredWidth: 126
            Layout.minimumWidth: 126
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

            property bool _completed: false
            Component.onCompleted: {
                // A stored model that the catalog does not list falls back to the first one.
                var row = AppSettings.lastSelectedDevice
                if (row < 0 || row >= count)
                    row = 0
                currentIndex = row
                _completed = true
                _chooseModel(row)
            }

            // The model chosen for a pedal that connects (PedalConnection
            // decides which and when) shows here and is stored as the user's choice.
            Connections {
                target: AppGlobalVaribles
                function onCurrentDeviceIndexChanged() {
                    if (comboBoxDevices.currentIndex !== AppGlobalVaribles.currentDeviceIndex)
                        comboBoxDevices.currentIndex = AppGlobalVaribles.currentDeviceIndex
                }
            }
        }

        Label {
            id: connectionLabel
            objectName: "connectionLabel"
            // One line where the bar has room, two where it is short of it.
            Layout.fillWidth: true
            Layout.maximumWidth: Math.min(150, Math.ceil(implicitWidth))
            Layout.minimumWidth: Math.min(150, Functions.twoLineWidth(connectionMetrics, text))
            visible: topToolBar.width >= topToolBar._connectionShownWidth
            // A pedal in its firmware-update mode says so: what can be done
            // with it (import, write, firmware) depends on the mode.
            text: !comboBoxDevices.isDeviceConnected ? qsTr("Not connected") + Translator.emptyString
                  : PedalConnection.connectedInUpdateMode ? qsTr("Connected, update mode") + Translator.emptyString
                  : qsTr("Connected") + Translator.emptyString
            font.pixelSize: 16
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: AppColors.onSecondary
        }

        ToolBarSeparator {
            id: toolBarsSeparator
            Layout.minimumWidth: implicitWidth
        }

        StackLayout {
            id: toolBars
            objectName: "toolBars"
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The shown frame's own bar gives the width: a stack's implicit
            // width is that of its widest bar, which would push the rest of the
            // row off the window in every other frame.
            readonly property Item currentBar: currentIndex >= 0 && currentIndex < children.length
                                               ? children[currentIndex] : null
            Layout.preferredWidth: currentBar ? currentBar.implicitWidth : 0
            Layout.minimumWidth: topToolBar._narrowest(currentBar)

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
            id: donateSeparator
            Layout.preferredWidth: 28
            Layout.minimumWidth: 28
            verticalLineVisible: false
            visible: donateButton.visible
        }

        ButtonColored {
            id: donateButton
            objectName: "donateButton"
            text: qsTr("Donate") + Translator.emptyString
            color: AppColors.primary
            Layout.minimumWidth: implicitWidth
            // Hidden where the installation names no web site.
            visible: Functions.donatePageUrl() !== ""
            onClicked: Qt.openUrlExternally(Functions.donatePageUrl())
        }
    }
}
