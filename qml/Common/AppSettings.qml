pragma Singleton
import QtQuick 2.15
import Qt.labs.settings 1.1
import EffectManager 1.0
import "saveFunctions.js" as SaveFunctions

// Every persistent setting. Each category is one settings element; a key is a
// property named like it. Missing keys are written with their defaults at the
// first start, out-of-range values are corrected (and written back) at load.
QtObject {
    id: appSettings

    enum EffectsView { GroupByType = 0, Flow = 1, Table = 2 }
    enum Theme { Light = 0, Dark = 1 }
    enum TranslatorVersion { Undefined = 0, Chinese = 1 }
    enum Translator { En_EN = 0, Ru_RU = 1, Zh_CN = 2, System = 999 }
    enum AtExitEffectListFile { Autosave = 0, AskSave = 1, Nothing = 2 }
    enum EffectIconContrast { Low = 0, Medium = 1, High = 2 }

    // The highest model number a stored choice may name.
    readonly property int _deviceCount: 23

    // category main
    property alias themeIndex: mainSettings.themeIndex
    property alias translatorVersion: mainSettings.translatorVersion
    property alias translatorIndex: mainSettings.translatorIndex
    property alias writeDrums: mainSettings.writeDrums
    property alias lastSelectedDevice: mainSettings.lastActiveDevice
    property alias checkUpdatesOnStartup: mainSettings.checkUpdatesOnStartup
    property alias skipUpdateBuildNumber: mainSettings.skipUpdateBuildNumber
    property alias enableDeveloperFunctions: mainSettings.enableDeveloperFunctions
    property alias enableDebugLog: mainSettings.enableDebugLog
    property alias writeShrinkedEffects: mainSettings.writeShrinkedEffects
    property alias checkForNewerVersionOfEffects: mainSettings.checkForNewerVersionOfEffects
    property alias checkForSmallerSizeEffects: mainSettings.checkForSmallerSizeEffects
    property alias readEffectsZdlFromFolder: mainSettings.readEffectsZdlFromFolder
    property alias effectsZdlFolderPath: mainSettings.effectsZdlFolderPath
    property alias effectsZdlPreferLoadFromFolder: mainSettings.effectsZdlPreferLoadFromFolder
    property alias readEffectsZd2FromFolder: mainSettings.readEffectsZd2FromFolder
    property alias effectsZd2FolderPath: mainSettings.effectsZd2FolderPath
    property alias effectsZd2PreferLoadFromFolder: mainSettings.effectsZd2PreferLoadFromFolder
    property alias replaceTypeNumberZd2: mainSettings.replaceTypeNumberZd2
    property alias replace0xCIndexZd2: mainSettings.replace0xCIndexZd2
    // Provided with the installation and only read: a property of the settings
    // element would be written at the first start.
    readonly property string webSiteUrl: mainSettings.value("webSiteUrl", "")
    // The maker's further contacts for the about frame, provided alike.
    readonly property string emailAddress: mainSettings.value("emailAddress", "")
    readonly property string chatUrl: mainSettings.value("chatUrl", "")
    readonly property string socialPageUrl: mainSettings.value("socialPageUrl", "")

    // category effectFileSaveSettings
    property alias lastUsedEffectListFileGen1: effectFileSettings.lastUsedEffectListFileGen1
    property alias lastUsedEffectListFileGen2: effectFileSettings.lastUsedEffectListFileGen2
    property alias loadLastSevedEffectListFileAtStart: effectFileSettings.loadLastSevedEffectListFileAtStart
    property alias saveEffectListFileAtExitProgram: effectFileSettings.saveEffectListFileAtExitProgram

    // category window
    property alias windowX: windowSettings.windowX
    property alias windowY: windowSettings.windowY
    property alias windowWidth: windowSettings.windowWidth
    property alias windowHeight: windowSettings.windowHeight
    property alias windowState: windowSettings.windowState

    // category EffectsFrame
    property alias effectGroupScale: effectsFrameSettings.effectGroupScale
    property alias effectFlowScale: effectsFrameSettings.effectFlowScale
    property alias tableScale: effectsFrameSettings.tableScale
    property alias effectsView: effectsFrameSettings.effectsView
    property alias effectIconContrast: effectsFrameSettings.effectIconContrast

    // category Experimental
    property alias lastUsedFsBinFolder: experimentalSettings.lastUsedFsBinFolder
    property alias lastUsedFwBinFolder: experimentalSettings.lastUsedFwBinFolder

    // The enumerations are not reachable by name inside their own file, so the
    // elements below use their numbers.
    function _isStored(settings, key) {
        var stored = settings.value(key)
        return stored !== undefined && stored !== null
    }

    // A stored whole number, or the default when the key is missing or holds no number.
    function _storedInt(settings, key, defaultValue) {
        var number = parseInt(settings.value(key, defaultValue), 10)
        return isNaN(number) ? defaultValue : number
    }

    // The keys a settings element declares: its properties with a change
    // signal of their own.
    function _declaredKeys(settings) {
        var names = Object.keys(settings)
        return names.filter(function (name) {
            return name !== "objectName" && names.indexOf(name + "Changed") >= 0
        })
    }

    // Qt's settings element, meeting a missing key while it loads, notes every
    // value for writing, those of the keys declared after it still the
    // defaults, and writes the note a moment later: a stored key after a
    // missing one got its default back in the store, while the window showed
    // the stored value. Once loaded, one change signal has the note taken
    // again from the values read.
    function _keepLoadedValues(settings) {
        var keys = _declaredKeys(settings)
        var missing = keys.some(function (key) { return !_isStored(settings, key) })
        if (missing)
            settings[keys[0] + "Changed"]()
    }

    function _isOneOf(value, allowed) {
        return allowed.indexOf(value) >= 0
    }

    // A scale rounded to one decimal, or the default when outside 0.5 to 1.5.
    function _correctScale(value, defaultValue) {
        var rounded = Math.round(value * 10) / 10
        return (rounded < 0.5 || rounded > 1.5) ? defaultValue : rounded
    }

    // Folder and file keys are strings: a url property would be stored as a
    // variant that the native string reads give as empty.
    property Settings _mainSettings: Settings {
        id: mainSettings
        category: "main"
        property int themeIndex: 1 // Dark
        property int translatorVersion: 0 // Undefined
        property int translatorIndex: 999 // System
        property bool writeDrums: true
        property int lastActiveDevice: 0
        property bool checkUpdatesOnStartup: true
        property int skipUpdateBuildNumber: 0
        property bool enableDeveloperFunctions: false
        property bool enableDebugLog: false
        property bool writeShrinkedEffects: true
        property bool checkForNewerVersionOfEffects: true
        property bool checkForSmallerSizeEffects: true
        property bool readEffectsZdlFromFolder: false
        property string effectsZdlFolderPath: ""
        property bool effectsZdlPreferLoadFromFolder: false
        property bool readEffectsZd2FromFolder: false
        property string effectsZd2FolderPath: ""
        property bool effectsZd2PreferLoadFromFolder: false
        property bool replaceTypeNumberZd2: false
        property bool replace0xCIndexZd2: false

        Component.onCompleted: {
            appSettings._keepLoadedValues(mainSettings)
            // Older stores keep the chosen model under lastActiveEffect.
            if (!appSettings._isStored(mainSettings, "lastActiveDevice"))
                lastActiveDevice = appSettings._storedInt(mainSettings, "lastActiveEffect", 0)

            if (!appSettings._isOneOf(themeIndex, [0, 1]))
                themeIndex = 1 // Dark
            if (!appSettings._isOneOf(translatorVersion, [0, 1]))
                translatorVersion = 0 // Undefined
            if (!appSettings._isOneOf(translatorIndex, [0, 1, 2]))
                translatorIndex = 999 // System
            // A Chinese choice stored before the version key existed follows the system again.
            if (translatorVersion === 0 && translatorIndex === 2)
                translatorIndex = 999 // System
            translatorVersion = 1 // Chinese
            if (lastActiveDevice < 0 || lastActiveDevice >= appSettings._deviceCount)
                lastActiveDevice = 0
            if (skipUpdateBuildNumber < 0)
                skipUpdateBuildNumber = 0
        }
    }

    property Settings _effectFileSettings: Settings {
        id: effectFileSettings
        category: "effectFileSaveSettings"
        property string lastUsedEffectListFileGen1: ""
        property string lastUsedEffectListFileGen2: ""
        property bool loadLastSevedEffectListFileAtStart: true
        property int saveEffectListFileAtExitProgram: 1 // AskSave

        Component.onCompleted: {
            appSettings._keepLoadedValues(effectFileSettings)
            // Older stores keep this choice under its former name.
            if (!appSettings._isStored(effectFileSettings, "saveEffectListFileAtExitProgram"))
                saveEffectListFileAtExitProgram =
                        appSettings._storedInt(effectFileSettings, "saveEffectListFileAtExitingProgram", 1)
            if (!appSettings._isOneOf(saveEffectListFileAtExitProgram, [0, 1, 2]))
                saveEffectListFileAtExitProgram = 1 // AskSave

            if (!loadLastSevedEffectListFileAtStart)
                return
            // The singleton is still being created: the file functions get this object.
            if (EffectManager.checkFileExist(lastUsedEffectListFileGen1))
                SaveFunctions.readFileAtStart(lastUsedEffectListFileGen1, 1, appSettings)
            if (EffectManager.checkFileExist(lastUsedEffectListFileGen2))
                SaveFunctions.readFileAtStart(lastUsedEffectListFileGen2, 2, appSettings)
        }
    }

    property Settings _windowSettings: Settings {
        id: windowSettings
        category: "window"
        property int windowX: -1
        property int windowY: -1
        property int windowWidth: -1
        property int windowHeight: -1
        property int windowState: 0

        Component.onCompleted: appSettings._keepLoadedValues(windowSettings)
    }

    property Settings _effectsFrameSettings: Settings {
        id: effectsFrameSettings
        category: "EffectsFrame"
        property real effectGroupScale: 0.8
        property real effectFlowScale: 0.8
        property real tableScale: 1
        property int effectsView: 0 // GroupByType
        property int effectIconContrast: 1 // Medium

        Component.onCompleted: {
            appSettings._keepLoadedValues(effectsFrameSettings)
            effectGroupScale = appSettings._correctScale(effectGroupScale, 0.8)
            effectFlowScale = appSettings._correctScale(effectFlowScale, 0.8)
            tableScale = appSettings._correctScale(tableScale, 1)
            if (!appSettings._isOneOf(effectsView, [0, 1, 2]))
                effectsView = 0 // GroupByType
            if (!appSettings._isOneOf(effectIconContrast, [0, 1, 2]))
                effectIconContrast = 1 // Medium
        }
    }

    property Settings _experimentalSettings: Settings {
        id: experimentalSettings
        category: "Experimental"
        property string lastUsedFsBinFolder: ""
        property string lastUsedFwBinFolder: ""

        Component.onCompleted: appSettings._keepLoadedValues(experimentalSettings)
    }
}
