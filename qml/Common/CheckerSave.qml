import QtQuick 2.15
import AppDialog 1.0
import AppGlobalVaribles 1.0
import AppSettings 1.0
import EffectManager 1.0
import Translator 1.0
import "saveFunctions.js" as SaveFunctions

// Deals with unsaved effect lists of both generations (or of the one the
// action replaces) before a guarded action runs, as the "Effect list
// changes" setting says: save them, ask
// about each (generation 1 first), or drop the changes. A list that cannot
// be saved never lets the action run by itself: its error stays on screen
// until the user answers it.
Item {
    id: checker

    // The action to run; `message` is the first line of its question.
    property var func: function () {}
    property string message: ""
    // The one generation whose list the action replaces; 0: both (the end
    // of the program, an update).
    property int onlyGeneration: 0
    // The list name in the question being asked.
    property string fileName: ""

    signal startCheckGen2_signal()
    // The check is over: the action has run and returned, or it did not run.
    signal ended(bool actionRan)

    // Runs at its turn among the program's messages and questions, so that
    // it looks at the lists as they are once the user has dealt with what
    // came before; refused once the program is ending.
    function checkSaveAndRun() {
        if (!AppDialog.takeTurn(_check))
            ended(false)
    }

    function _check() {
        switch (AppSettings.saveEffectListFileAtExitProgram) {
        case AppSettings.Autosave:
            _autosaveFrom(1)
            break
        case AppSettings.Nothing:
            _clearEditedAndRun()
            break
        default:
            _checkGen1()
        }
    }

    function _covers(generation) {
        return onlyGeneration === 0 || onlyGeneration === generation
    }

    function _clearEdited() {
        if (_covers(AppGlobalVaribles.currentEffectGeneration))
            AppGlobalVaribles.currentEffectListEdited = false
        if (_covers(1))
            AppGlobalVaribles.effectListEditedGen1 = false
        if (_covers(2))
            AppGlobalVaribles.effectListEditedGen2 = false
    }

    function _clearEditedAndRun() {
        _clearEdited()
        try {
            func()
        } finally {
            ended(true)
        }
    }

    function _file(generation) {
        return generation === 1 ? AppGlobalVaribles.effectListFileGen1 : AppGlobalVaribles.effectListFileGen2
    }

    function _edited(generation) {
        return generation === 1 ? AppGlobalVaribles.effectListEditedGen1 : AppGlobalVaribles.effectListEditedGen2
    }

    // The edited lists from `generation` on are saved without asking, each
    // under its own name or, untitled, as autosave_gen<N>.kvx in the
    // documents folder (a free name beside it where that file is not the
    // program's own autosave); then the action runs. A list that cannot be
    // saved stops the chain with its error and asks what to do instead.
    function _autosaveFrom(generation) {
        for (var g = generation; g <= 2; ++g) {
            if (!_edited(g) || !_covers(g))
                continue
            var name = _file(g)
            if (name === "")
                name = EffectManager.autosaveFileFor(g)
            var answer = SaveFunctions.autosaveFileAnswer(name, g)
            if (answer !== "Ok") {
                _askAfterFailedAutosave(g, answer, name)
                return
            }
        }
        _clearEditedAndRun()
    }

    // `shownName`, when given, stands for the list's name.
    function _question(generation, shownName) {
        var file = _file(generation)
        if (shownName !== undefined)
            fileName = shownName
        else
            fileName = file !== "" ? SaveFunctions.savedFileName(file) : qsTr("untitled") + ".kvx" + Translator.emptyString
        return message + "\n" + qsTr("File name: ") + fileName + "\n"
                + qsTr("Effects generation: ") + generation + Translator.emptyString
    }

    // A question with Save, Don't Save and Cancel; a refused one (the program
    // is ending) runs nothing.
    function _open(icon, title, text, answered) {
        if (!AppDialog.ask({ icon: icon, buttons: AppDialog.Button.Save | AppDialog.Button.DontSave | AppDialog.Button.Cancel,
                             titleText: title, message: text }, answered))
            ended(false)
    }

    // The save's error and the question, naming the whole path the save
    // tried: Save chooses another file, Don't Save goes on without this list,
    // Cancel keeps everything as it is.
    function _askAfterFailedAutosave(generation, error, triedUrl) {
        _open(AppDialog.Error, qsTr("Error") + Translator.emptyString,
              error + "\n" + _question(generation, SaveFunctions.savedFilePath(triedUrl)),
              function (answer) { checker._answerFailedAutosave(generation, answer) })
    }

    function _checkGen1() {
        if (!_covers(1)) {
            startCheckGen2_signal()
            return
        }
        if (AppGlobalVaribles.effectListEditedGen1) {
            _ask(1)
            return
        }
        if (AppGlobalVaribles.currentEffectGeneration === 1)
            AppGlobalVaribles.currentEffectListEdited = false
        startCheckGen2_signal()
    }

    onStartCheckGen2_signal: {
        if (_covers(2) && AppGlobalVaribles.effectListEditedGen2)
            _ask(2)
        else
            _clearEditedAndRun()
    }

    function _ask(generation) {
        _open(AppDialog.Question, qsTr("Question") + Translator.emptyString, _question(generation),
              function (answer) { checker._answer(generation, answer) })
    }

    function _goOnAfter(generation) {
        if (generation === 1)
            startCheckGen2_signal()
        else
            _clearEditedAndRun()
    }

    // Saves the generation's list and goes on; a save that fails ends the
    // chain, so its error stays on screen and the list stays marked edited.
    function _saveAndGoOn(url, generation) {
        if (!SaveFunctions.saveFile(url, generation)) {
            ended(false)
            return
        }
        _goOnAfter(generation)
    }

    // Saved under another name in place of the autosave that failed; a failure
    // asks again.
    function _saveAsAndAutosaveOn(url, generation) {
        var answer = SaveFunctions.saveFileAnswer(url, generation)
        if (answer !== "Ok")
            _askAfterFailedAutosave(generation, answer, url)
        else
            _autosaveFrom(generation + 1)
    }

    function _openSaveAs(generation, afterAutosave) {
        saveAsDialog.afterAutosave = afterAutosave
        saveAsDialog.openFor(generation)
    }

    function _answer(generation, answer) {
        switch (answer) {
        case AppDialog.Answer.Save:
            if (_file(generation) !== "")
                _saveAndGoOn(_file(generation), generation)
            else
                _openSaveAs(generation, false)
            break
        case AppDialog.Answer.DontSave:
            _goOnAfter(generation)
            break
        default:
            ended(false)
            break
        }
    }

    function _answerFailedAutosave(generation, answer) {
        switch (answer) {
        case AppDialog.Answer.Save:
            _openSaveAs(generation, true)
            break
        case AppDialog.Answer.DontSave:
            _autosaveFrom(generation + 1)
            break
        default:
            ended(false)
            break
        }
    }

    ListFileDialog {
        id: saveAsDialog
        objectName: checker.objectName + "SaveAsDialog"
        property bool afterAutosave: false
        title: qsTr("Save as") + Translator.emptyString
        nameFilters: [qsTr("Pedalvault, effects list (*.kvx)") + Translator.emptyString]
        selectExisting: false
        onAccepted: {
            if (afterAutosave)
                checker._saveAsAndAutosaveOn(fileUrl, generation)
            else
                checker._saveAndGoOn(fileUrl, generation)
        }
        onRejected: checker.ended(false)
    }
}
