import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppDialog 1.0
import AppGlobalVaribles 1.0
import AppSettings 1.0
import Translator 1.0
import "../Common" as Common

// The settings frame. Created at start with the other frames; its creation
// applies the interface language and pushes the four writing and checking
// options into the native state, so the native code sees them from the start.
// Its controls are made once it is first shown.
// Every control shows its setting and stores only what the user changes.
Item {
    id: settingsFrame

    // Row of the language chooser: English (0) or Russian (1). A stored
    // "system" or Chinese choice shows the system's language; the stored
    // choice keeps its value until the user picks one.
    property int languageIndex: 0

    function languageIndexAtStart() {
        var stored = AppSettings.translatorIndex
        if (stored === AppSettings.En_EN || stored === AppSettings.Ru_RU)
            return stored
        return Translator.getSystemLocale() === "ru_RU" ? AppSettings.Ru_RU : AppSettings.En_EN
    }

    function applyLanguage(index) {
        var code = index === AppSettings.Ru_RU ? "ru_RU" : "en_EN"
        AppGlobalVaribles.translatorName = code
        Translator.setTranslation(code)
    }

    // The user's choice: stored, then applied.
    function chooseLanguage(index) {
        languageIndex = index
        AppSettings.translatorIndex = index
        applyLanguage(index)
    }

    function pushWritingOptions() {
        AppGlobalVaribles.writeDrums = AppSettings.writeDrums
        AppGlobalVaribles.writeShrinkedEffects = AppSettings.writeShrinkedEffects
        AppGlobalVaribles.checkForNewerVersionOfEffects = AppSettings.checkForNewerVersionOfEffects
        AppGlobalVaribles.checkForSmallerSizeEffects = AppSettings.checkForSmallerSizeEffects
    }

    // A reminder that a change works from the next start; nothing to answer.
    function showRestartMessage(message) {
        AppDialog.ask({ icon: AppDialog.Icon.Information, buttons: AppDialog.Button.Ok, message: message })
    }

    function restartForFolderText() {
        return qsTr("Reading effects from a file will work after restarting the program") + Translator.emptyString
    }

    function restartForChangesText() {
        return qsTr("The changes will take effect after restarting the program") + Translator.emptyString
    }

    Component.onCompleted: {
        languageIndex = languageIndexAtStart()
        applyLanguage(languageIndex)
        pushWritingOptions()
    }

    component BlankRow: Item {
        Layout.columnSpan: 2
        Layout.preferredHeight: 20
    }

    component Heading: Label {
        Layout.columnSpan: 2
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        font.pixelSize: 24
    }

    // A setting's name: it wraps where the frame is narrow, so that the frame
    // never scrolls sideways.
    component SettingLabel: Label {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }

    // The controls, made when the frame is first shown.
    Common.FrameContent {
        sourceComponent: Item {
            // The widths the combo boxes keep in every language.
            TextMetrics {
                id: interfaceComboText
                font: themeCombo.font
                text: "Светлая"
            }

            TextMetrics {
                id: listChangesComboText
                font: listChangesCombo.font
                text: "Сохранять автоматически"
            }

            ScrollView {
                id: scrollView
                objectName: "settingsScrollView"
                anchors.fill: parent
                anchors.leftMargin: 40
                anchors.topMargin: 20
                anchors.bottomMargin: 20
                clip: true
                // Up and down only; the bar shows whenever there is more to see.
                contentWidth: availableWidth
                contentHeight: grid.implicitHeight
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                ScrollBar.vertical.policy: contentHeight > availableHeight ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded

                GridLayout {
                    id: grid
                    objectName: "settingsGrid"
                    // As wide as its rows, or as the frame leaves beside the scroll bar.
                    width: Math.min(implicitWidth, scrollView.availableWidth - 20)
                    columns: 2
                    columnSpacing: 24
                    rowSpacing: 2

                    // As wide as "Светлая" plus the arrow's room, or wider where an item needs it.
                    readonly property real interfaceComboWidth: Math.ceil(Math.max(interfaceComboText.advanceWidth,
                        themeCombo.widestTextWidth, contrastCombo.widestTextWidth, languageCombo.widestTextWidth)) + 45

                    // Interface
                    BlankRow {}
                    Heading {
                        objectName: "settingsInterfaceHeading"
                        text: qsTr("Interface:") + Translator.emptyString
                    }

                    SettingLabel {
                        text: qsTr("Theme:") + Translator.emptyString
                    }
                    SettingsComboBox {
                        id: themeCombo
                        objectName: "settingsThemeCombo"
                        Layout.preferredWidth: grid.interfaceComboWidth
                        itemTexts: [qsTr("Light") + Translator.emptyString, qsTr("Dark") + Translator.emptyString]
                        settingIndex: AppSettings.themeIndex
                        onActivated: AppSettings.themeIndex = index
                    }

                    SettingLabel {
                        text: qsTr("Effect icons contrast:") + Translator.emptyString
                    }
                    SettingsComboBox {
                        id: contrastCombo
                        objectName: "settingsContrastCombo"
                        Layout.preferredWidth: grid.interfaceComboWidth
                        itemTexts: [qsTr("Low") + Translator.emptyString, qsTr("Medium") + Translator.emptyString,
                            qsTr("High") + Translator.emptyString]
                        settingIndex: AppSettings.effectIconContrast
                        onActivated: AppSettings.effectIconContrast = index
                    }

                    SettingLabel {
                        text: qsTr("Language:") + Translator.emptyString
                    }
                    SettingsComboBox {
                        id: languageCombo
                        objectName: "settingsLanguageCombo"
                        Layout.preferredWidth: grid.interfaceComboWidth
                        // The Russian item keeps its own name in every language.
                        itemTexts: [qsTr("English") + Translator.emptyString, "Русский"]
                        settingIndex: settingsFrame.languageIndexAtStart()
                        onActivated: settingsFrame.chooseLanguage(index)
                    }

                    // Misc
                    BlankRow {}
                    Heading {
                        objectName: "settingsMiscHeading"
                        text: qsTr("Misc:") + Translator.emptyString
                    }

                    SettingLabel {
                        text: qsTr("Write shrinked effects:") + Translator.emptyString
                    }
                    Switch {
                        objectName: "settingsWriteShrinkedSwitch"
                        checked: AppSettings.writeShrinkedEffects
                        onToggled: {
                            AppSettings.writeShrinkedEffects = checked
                            AppGlobalVaribles.writeShrinkedEffects = checked
                        }
                    }

                    SettingLabel {
                        objectName: "settingsCheckNewerLabel"
                        // Its first letter is the Cyrillic Es: the translation is looked up by this text.
                        text: qsTr("Сheck for a newer version of effects:") + Translator.emptyString
                    }
                    Switch {
                        objectName: "settingsCheckNewerSwitch"
                        checked: AppSettings.checkForNewerVersionOfEffects
                        onToggled: {
                            AppSettings.checkForNewerVersionOfEffects = checked
                            AppGlobalVaribles.checkForNewerVersionOfEffects = checked
                        }
                    }

                    SettingLabel {
                        text: qsTr("Check for smaller size effects:") + Translator.emptyString
                    }
                    Switch {
                        objectName: "settingsCheckSmallerSwitch"
                        checked: AppSettings.checkForSmallerSizeEffects
                        onToggled: {
                            AppSettings.checkForSmallerSizeEffects = checked
                            AppGlobalVaribles.checkForSmallerSizeEffects = checked
                        }
                    }

                    SettingLabel {
                        text: qsTr("Check for program update on startup:") + Translator.emptyString
                    }
                    // Without an update server there is nothing to check: the
                    // switch keeps its setting and says why it is off.
                    RowLayout {
                        spacing: 8
                        Layout.fillWidth: true
                        Switch {
                            objectName: "settingsCheckUpdatesSwitch"
                            enabled: AppGlobalVaribles.hasUpdateServer
                            checked: AppSettings.checkUpdatesOnStartup
                            onToggled: AppSettings.checkUpdatesOnStartup = checked
                        }
                        Label {
                            objectName: "settingsNoUpdateServer"
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            visible: !AppGlobalVaribles.hasUpdateServer
                            text: qsTr("No update server is set up for this installation") + Translator.emptyString
                        }
                    }

                    SettingLabel {
                        text: qsTr("Write debug log:") + Translator.emptyString
                    }
                    Switch {
                        objectName: "settingsDebugLogSwitch"
                        checked: AppSettings.enableDebugLog
                        onToggled: {
                            AppSettings.enableDebugLog = checked
                            if (checked)
                                settingsFrame.showRestartMessage(
                                            qsTr("Writing the debug log will work after restarting the program")
                                            + Translator.emptyString)
                        }
                    }

                    SettingLabel {
                        text: qsTr("Write drum samples:") + Translator.emptyString
                    }
                    Switch {
                        objectName: "settingsWriteDrumsSwitch"
                        checked: AppSettings.writeDrums
                        onToggled: {
                            AppSettings.writeDrums = checked
                            AppGlobalVaribles.writeDrums = checked
                        }
                    }

                    SettingLabel {
                        text: qsTr("Load last effect list on startup:") + Translator.emptyString
                    }
                    Switch {
                        objectName: "settingsLoadLastListSwitch"
                        checked: AppSettings.loadLastSevedEffectListFileAtStart
                        onToggled: AppSettings.loadLastSevedEffectListFileAtStart = checked
                    }

                    SettingLabel {
                        text: qsTr("Effect list changes:") + Translator.emptyString
                    }
                    SettingsComboBox {
                        id: listChangesCombo
                        objectName: "settingsListChangesCombo"
                        Layout.preferredWidth: Math.ceil(Math.max(listChangesComboText.advanceWidth, widestTextWidth)) + 45
                        itemTexts: [qsTr("Autosave") + Translator.emptyString, qsTr("Ask save") + Translator.emptyString,
                            qsTr("Don't save") + Translator.emptyString]
                        settingIndex: AppSettings.saveEffectListFileAtExitProgram
                        onActivated: AppSettings.saveEffectListFileAtExitProgram = index
                    }

                    // Read effects from folder
                    BlankRow {}
                    Heading {
                        objectName: "settingsFolderHeading"
                        text: qsTr("Read effects from folder:") + Translator.emptyString
                    }

                    SettingLabel {
                        text: qsTr("Read ZDL effects:") + Translator.emptyString
                    }
                    Switch {
                        id: readZdlSwitch
                        objectName: "settingsReadZdlSwitch"
                        checked: AppSettings.readEffectsZdlFromFolder
                        onToggled: {
                            AppSettings.readEffectsZdlFromFolder = checked
                            if (checked)
                                settingsFrame.showRestartMessage(settingsFrame.restartForFolderText())
                        }
                    }

                    SettingLabel {
                        text: qsTr("Folder ZDL effects:") + Translator.emptyString
                    }
                    FolderRow {
                        objectName: "settingsZdlFolder"
                        enabled: readZdlSwitch.checked
                        maximumRowWidth: listChangesCombo.width
                        folderUrl: AppSettings.effectsZdlFolderPath
                        onChosen: AppSettings.effectsZdlFolderPath = url
                    }

                    SettingLabel {
                        text: qsTr("Prefer effects from folder when reading from device:") + Translator.emptyString
                    }
                    Switch {
                        objectName: "settingsZdlPreferSwitch"
                        enabled: readZdlSwitch.checked
                        checked: AppSettings.effectsZdlPreferLoadFromFolder
                        onToggled: {
                            AppSettings.effectsZdlPreferLoadFromFolder = checked
                            settingsFrame.showRestartMessage(settingsFrame.restartForChangesText())
                        }
                    }

                    BlankRow {}

                    SettingLabel {
                        text: qsTr("Read ZD2 effects:") + Translator.emptyString
                    }
                    Switch {
                        id: readZd2Switch
                        objectName: "settingsReadZd2Switch"
                        checked: AppSettings.readEffectsZd2FromFolder
                        onToggled: {
                            AppSettings.readEffectsZd2FromFolder = checked
                            if (checked)
                                settingsFrame.showRestartMessage(settingsFrame.restartForFolderText())
                        }
                    }

                    SettingLabel {
                        text: qsTr("Folder ZD2 effects:") + Translator.emptyString
                    }
                    FolderRow {
                        objectName: "settingsZd2Folder"
                        enabled: readZd2Switch.checked
                        maximumRowWidth: listChangesCombo.width
                        folderUrl: AppSettings.effectsZd2FolderPath
                        onChosen: AppSettings.effectsZd2FolderPath = url
                    }

                    SettingLabel {
                        text: qsTr("Prefer effects from folder when reading from device:") + Translator.emptyString
                    }
                    Switch {
                        objectName: "settingsZd2PreferSwitch"
                        enabled: readZd2Switch.checked
                        checked: AppSettings.effectsZd2PreferLoadFromFolder
                        onToggled: {
                            AppSettings.effectsZd2PreferLoadFromFolder = checked
                            settingsFrame.showRestartMessage(settingsFrame.restartForChangesText())
                        }
                    }

                    SettingLabel {
                        text: qsTr("Replace type number:") + Translator.emptyString
                    }
                    Switch {
                        objectName: "settingsReplaceTypeNumberSwitch"
                        enabled: readZd2Switch.checked
                        checked: AppSettings.replaceTypeNumberZd2
                        onToggled: AppSettings.replaceTypeNumberZd2 = checked
                    }

                    SettingLabel {
                        text: qsTr("Replace 0xC index:") + Translator.emptyString
                    }
                    Switch {
                        objectName: "settingsReplace0xCIndexSwitch"
                        enabled: readZd2Switch.checked
                        checked: AppSettings.replace0xCIndexZd2
                        onToggled: AppSettings.replace0xCIndexZd2 = checked
                    }
                }
            }
        }
    }
}
