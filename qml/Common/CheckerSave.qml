import QtQuick 2.15
import AppDialog 1.0
import AppGlobalVaribles 1.0
import AppSettings 1.0
import EffectManager 1.0
import Translator 1.0
import "saveFunctions.js" as SaveFunctions

// Deals with unsaved effect lists of both generations before a guarded
// action runs, as the "Effect list changes" setting says: save them, ask
// about each (generation 1 first), or drop the changes.
Item {
    id: checker

    // The action to run; `message` is the first line of its question.
    property var func: function () {}
    property string message: ""
    // The list name in the question being asked.
    property string fileName: ""

    signal startCheckGen2_signal()

    function checkSaveAndRun() {
        switch (AppSettings.saveEffectListFileAtExitProgram) {
        case AppSettings.Autosave:
            _autosave(1)
            _autosave(2)
            _clearEditedAndRun()
            break
        case AppSettings.Nothing:
            _clearEditedAndRun()
            break
        default:
            _checkGen1()
        }
    }

    function _clearEdited() {
        AppGlobalVaribles.currentEffectListEdited = false
        AppGlobalVaribles.effectListEditedGen1 = false
        AppGlobalVaribles.effectListEditedGen2 = false
    }

    function _clearEditedAndRun() {
        _clearEdited()
        func()
    }

    function _file(generation) {
        return generation === 1 ? AppGlobalVaribles.effectListFileGen1 : AppGlobalVaribles.effectListFileGen2
    }

    function _edited(generation) {
        return generation === 1 ? AppGlobalVaribles.effectListEditedGen1 : AppGlobalVaribles.effectListEditedGen2
    }

    // An edited list is saved under its own name, or as autosave_gen<N>.kvx in
    // the documents folder; a failure is shown and the action runs all the same.
    function _autosave(generation) {
        if (!_edited(generation))
            return
        var name = _file(generation)
        if (name === "")
            name = EffectManager.checkFolderExist("") + "/autosave_gen" + generation + ".kvx"
        SaveFunctions.saveFile(name, generation)
    }

    function _checkGen1() {
        if (AppGlobalVaribles.effectListEditedGen1) {
            _ask(1, gen1Listener)
            return
        }
        if (AppGlobalVaribles.currentEffectGeneration === 1)
            AppGlobalVaribles.currentEffectListEdited = false
        startCheckGen2_signal()
    }

    onStartCheckGen2_signal: {
        if (AppGlobalVaribles.effectListEditedGen2)
            _ask(2, gen2Listener)
        else
            _clearEditedAndRun()
    }

    function _ask(generation, listener) {
        var file = _file(generation)
        fileName = file !== "" ? EffectManager.getFileNameFromFullPath(file) : qsTr("untitled") + Translator.emptyString
        AppDialog.icon = AppDialog.Question
        AppDialog.buttons = AppDialog.Button.Save | AppDialog.Button.DontSave | AppDialog.Button.Cancel
        AppDialog.message = message + "\n" + qsTr("File name: ") + fileName + ".kvx" + "\n"
                + qsTr("Effects generation: ") + generation + Translator.emptyString
        listener.enabled = true
        AppDialog.open()
    }

    // Saves the generation's list and goes on; a save that fails ends the
    // chain, so its error stays on screen and the list stays marked edited.
    function _saveAndGoOn(url, generation) {
        if (!SaveFunctions.saveFile(url, generation))
            return
        if (generation === 1) {
            startCheckGen2_signal()
            return
        }
        _clearEditedAndRun()
    }

    function _answer(generation, answer) {
        switch (answer) {
        case AppDialog.Answer.Save:
            if (_file(generation) !== "") {
                _saveAndGoOn(_file(generation), generation)
            } else {
                saveAsDialog.generation = generation
                var lastUsed = generation === 1 ? AppSettings.lastUsedEffectListFileGen1
                                                : AppSettings.lastUsedEffectListFileGen2
                saveAsDialog.folder = EffectManager.checkFolderExist(lastUsed)
                saveAsDialog.open()
            }
            break
        case AppDialog.Answer.DontSave:
            if (generation === 1)
                startCheckGen2_signal()
            else
                _clearEditedAndRun()
            break
        default:
            break
        }
    }

    Connections {
        id: gen1Listener
        target: AppDialog
        enabled: false
        function onSendAnswer(answer) {
            gen1Listener.enabled = false
            checker._answer(1, answer)
        }
    }

    Connections {
        id: gen2Listener
        target: AppDialog
        enabled: false
        function onSendAnswer(answer) {
            gen2Listener.enabled = false
            checker._answer(2, answer)
        }
    }

    AppFileDialog {
        id: saveAsDialog
        objectName: checker.objectName + "SaveAsDialog"
        property int generation: 1
        title: qsTr("Save as") + Translator.emptyString
        nameFilters: [qsTr("Pedalvault, effects list (*.kvx)") + Translator.emptyString]
        defaultSuffix: "kvx"
        selectExisting: false
        onAccepted: checker._saveAndGoOn(fileUrl, generation)
    }
}
