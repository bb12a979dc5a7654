import QtQuick 2.15
import AppDialog 1.0
import AppSettings 1.0
import EffectListOwner 1.0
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
            _askFrom(1)
        }
    }

    function _clearEditedAndRun() {
        EffectListOwner.dropEdits(onlyGeneration)
        try {
            func()
        } finally {
            ended(true)
        }
    }

    function _file(generation) {
        return EffectListOwner.fileOf(generation)
    }

    // The edited lists from `generation` on are saved without asking, where
    // EffectListOwner says (never over a file that holds another list); then
    // the action runs. A list that cannot be saved stops the chain with its
    // error and asks what to do instead.
    function _autosaveFrom(generation) {
        for (var g = EffectListOwner.nextEdited(generation, onlyGeneration); g !== 0;
             g = EffectListOwner.nextEdited(g + 1, onlyGeneration)) {
            var result = SaveFunctions.autosave(g)
            if (result.answer !== "Ok") {
                _askAfterFailedAutosave(g, result.answer, result.file)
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

    // Asks about the first edited list from `generation` on; with none left
    // the action runs.
    function _askFrom(generation) {
        var next = EffectListOwner.nextEdited(generation, onlyGeneration)
        if (next === 0)
            _clearEditedAndRun()
        else
            _ask(next)
    }

    function _ask(generation) {
        _open(AppDialog.Question, qsTr("Question") + Translator.emptyString, _question(generation),
              function (answer) { checker._answer(generation, answer) })
    }

    function _goOnAfter(generation) {
        if (generation === 1)
            _askFrom(2)
        else
            _clearEditedAndRun()
    }

    // After the generation's list was saved, or was not: a save that failed
    // or was refused ends the chain, so its error stays on screen and the
    // list stays marked edited.
    function _goOnIfSaved(generation, saved) {
        if (saved)
            _goOnAfter(generation)
        else
            ended(false)
    }

    // Saved to its own file (asking first where another program changed it).
    function _saveAndGoOn(generation) {
        SaveFunctions.saveToItsFile(generation, function (saved) { checker._goOnIfSaved(generation, saved) })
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
                _saveAndGoOn(generation)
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
                checker._goOnIfSaved(generation, SaveFunctions.saveFile(fileUrl, generation))
        }
        onRejected: checker.ended(false)
    }
}
