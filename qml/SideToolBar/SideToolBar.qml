import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppColors 1.0
import AppGlobalVaribles 1.0
import AppSettings 1.0
import ThreadManager 1.0
import Translator 1.0
import "../SideToolButton"
import "../Common"
import "../Common/functions.js" as Functions

// The frame buttons at the left, the "Update program" button while an update
// is offered, and the update check at start.
Rectangle {
    id: sideToolBar

    // The text of the chosen button; the top tool bar shows it as the frame's name.
    readonly property string activeToolButtonName: frameButtons.checkedButton ? frameButtons.checkedButton.text : ""

    signal frameChosen(int index)

    function updateProgram() {
        Functions.updateProgram()
    }

    color: AppColors.surface
    width: 48
    // Every button shown whole.
    readonly property real requiredHeight: Math.ceil(buttonColumn.implicitHeight)

    ButtonGroup {
        id: frameButtons
        exclusive: true
    }

    ColumnLayout {
        id: buttonColumn
        anchors.fill: parent
        spacing: 0

        SideToolButton {
            objectName: "sideButtonEffects"
            text: qsTr("Effects") + Translator.emptyString
            icon.source: "qrc:/icons/effects_24.png"
            checkable: true
            checked: true
            ButtonGroup.group: frameButtons
            onClicked: sideToolBar.frameChosen(0)
        }
        SideToolButton {
            objectName: "sideButtonFirmware"
            text: qsTr("Firmware change") + Translator.emptyString
            icon.source: "qrc:/icons/fw_change_24.png"
            checkable: true
            ButtonGroup.group: frameButtons
            onClicked: sideToolBar.frameChosen(1)
        }
        SideToolButton {
            objectName: "sideButtonExperimental"
            visible: AppGlobalVaribles.isDebug || AppGlobalVaribles.isTest
            text: qsTr("Experimental functions") + Translator.emptyString
            icon.source: "qrc:/icons/experimental_24.png"
            checkable: true
            ButtonGroup.group: frameButtons
            onClicked: sideToolBar.frameChosen(2)
        }
        SideToolButton {
            objectName: "sideButtonCustomEffects"
            visible: AppGlobalVaribles.isDebug
            text: qsTr("Custom effects") + Translator.emptyString
            icon.source: "qrc:/icons/custom_effects_24.png"
            checkable: true
            ButtonGroup.group: frameButtons
            onClicked: sideToolBar.frameChosen(3)
        }

        Item {
            Layout.fillHeight: true
        }

        SideToolButton {
            objectName: "sideButtonSettings"
            text: qsTr("Settings") + Translator.emptyString
            icon.source: "qrc:/icons/settings_24.png"
            checkable: true
            ButtonGroup.group: frameButtons
            onClicked: sideToolBar.frameChosen(4)
        }
        SideToolButton {
            objectName: "sideButtonAbout"
            text: qsTr("About program") + Translator.emptyString
            icon.source: "qrc:/icons/about_24.png"
            checkable: true
            ButtonGroup.group: frameButtons
            onClicked: sideToolBar.frameChosen(5)
        }
        SideToolButton {
            objectName: "sideButtonUpdate"
            visible: AppGlobalVaribles.appUpdateAvailable
            text: qsTr("Update program") + Translator.emptyString
            icon.source: "qrc:/icons/down_updates_24.png"
            iconColor: AppColors.primary
            checkable: false
            onClicked: updateChecker.checkSaveAndRun()
        }
    }

    CheckerSave {
        id: updateChecker
        objectName: "updateChecker"
        message: qsTr("Save effect list before update program?") + Translator.emptyString
        func: sideToolBar.updateProgram
    }

    // One result of the start-up update check.
    Connections {
        id: updateCheckListener
        target: ThreadManager
        enabled: false
        function onCheckingResultSignal(checkingResult, url) {
            updateCheckListener.enabled = false
            if (checkingResult === "") {
                AppGlobalVaribles.appUpdateAvailable = false
                AppGlobalVaribles.appUpdateUrl = ""
                return
            }
            AppGlobalVaribles.appUpdateAvailable = true
            AppGlobalVaribles.appUpdateUrl = url
            // A check from the about frame may offer the same update: it is offered once.
            Functions.offerUpdate(qsTr("New version %1 available").arg(checkingResult) + Translator.emptyString,
                                  updateChecker)
        }
    }

    Component.onCompleted: {
        // A fatal start-up error shows nothing but its message; without an
        // update server there is nothing to ask.
        if (AppGlobalVaribles.isFatalError || !AppSettings.checkUpdatesOnStartup || !AppGlobalVaribles.hasUpdateServer)
            return
        updateCheckListener.enabled = true
        ThreadManager.checkUpdate(false)
    }
}
