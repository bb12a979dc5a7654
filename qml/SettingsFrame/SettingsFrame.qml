import QtQuick 2.15
import AppGlobalVaribles 1.0
import AppSettings 1.0
import Translator 1.0

// The settings frame. Created at start with the other frames; its creation
// applies the interface language and pushes the four writing and checking
// options into the native state, so the native code sees them from the start.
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

    Component.onCompleted: {
        languageIndex = languageIndexAtStart()
        applyLanguage(languageIndex)
        pushWritingOptions()
    }
}
