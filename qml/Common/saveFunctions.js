.pragma library
.import AppSettings 1.0 as AppSettingsModule
.import AppGlobalVaribles 1.0 as AppGlobalVariblesModule
.import AppDialog 1.0 as AppDialogModule
.import EffectManager 1.0 as EffectManagerModule
.import Translator 1.0 as TranslatorModule

// Effect-list files of the two generations: save, open, clear, and the
// questions asked before a list with changes is replaced.

function _globals() {
    return AppGlobalVariblesModule.AppGlobalVaribles
}

function _effectManager() {
    return EffectManagerModule.EffectManager
}

// The last four characters of a path's text.
function suffix(filePath) {
    return String(filePath).slice(-4)
}

function _showError(message) {
    AppDialogModule.AppDialog.showError(message, qsTr("Error") + TranslatorModule.Translator.emptyString)
}

// Notes the file as the generation's list: its last-used key, its file and a
// clear edited flag, and the current file too when asked and the generation is current.
function _recordFile(fileUrl, generation, settings, asCurrent) {
    var globals = _globals()
    settings["lastUsedEffectListFileGen" + generation] = fileUrl
    globals["effectListFileGen" + generation] = fileUrl
    globals["effectListEditedGen" + generation] = false
    if (asCurrent && globals.currentEffectGeneration === generation) {
        globals.currentEffectListFile = fileUrl
        globals.currentEffectListEdited = false
    }
}

// The URL a save writes: a name without ".kvx" gets it.
function _savedUrl(fileUrl) {
    var url = String(fileUrl)
    return suffix(url) === ".kvx" ? url : url + ".kvx"
}

// The name of the file a save of this list writes, for the save questions:
// "my.list.v2.kvx" stays whole, a list opened from "old.lst" is "old.lst.kvx".
function savedFileName(fileUrl) {
    return _effectManager().getFileNameFromFullPath(_savedUrl(fileUrl)) + ".kvx"
}

// The full path of the file a save of this list writes, for messages about it.
function savedFilePath(fileUrl) {
    return _effectManager().getFullFileNameFromUrl(_savedUrl(fileUrl))
}

// The file's own name, without its folders: "old.lst" for a list read from it.
function fileName(fileUrl) {
    return _effectManager().getFullFileNameFromUrl(fileUrl).split("/").pop()
}

function _saveAnswer(save, fileUrl, generation) {
    var url = _savedUrl(fileUrl)
    var answer = save(url, generation)
    if (answer === "Ok")
        _recordFile(url, generation, AppSettingsModule.AppSettings, true)
    return answer
}

// Saves the generation's list as saveFile does, but shows nothing: returns
// "Ok" or the error, for callers that tell the user themselves.
function saveFileAnswer(fileUrl, generation) {
    return _saveAnswer(function (url, g) { return _effectManager().saveEffectListToFile(url, g) }, fileUrl, generation)
}

// The same for a save the user did not ask for: the file stays one that a
// later autosave may write over, when it was one.
function autosaveFileAnswer(fileUrl, generation) {
    return _saveAnswer(function (url, g) { return _effectManager().autosaveEffectListToFile(url, g) }, fileUrl,
                       generation)
}

// Saves the generation's list; a name without ".kvx" gets it. Returns true on success;
// a failure is shown under "Error" and changes nothing.
function saveFile(fileUrl, generation) {
    var answer = saveFileAnswer(fileUrl, generation)
    if (answer !== "Ok") {
        _showError(answer)
        return false
    }
    return true
}

// Records a list just read from the file; it shows as edited where it is
// not the file's list (an effect the model would not take as the file says).
function _recordRead(fileUrl, generation, settings, asCurrent) {
    _recordFile(fileUrl, generation, settings, asCurrent)
    if (_effectManager().lastReadEqualsFile(generation))
        return
    var globals = _globals()
    globals["effectListEditedGen" + generation] = true
    if (asCurrent && globals.currentEffectGeneration === generation)
        globals.currentEffectListEdited = true
}

// Opens the file as the generation's list; what the read skipped is told.
// The file is the user's from now on: no autosave writes over it.
function readFile(fileUrl, generation) {
    var url = String(fileUrl)
    var answer = _effectManager().readEffectListFromFile(url, generation)
    if (answer !== "Ok") {
        _showError(answer)
        return false
    }
    _effectManager().markUsersFile(url)
    _recordRead(url, generation, AppSettingsModule.AppSettings, true)
    var notice = _effectManager().takeListNotice(generation)
    if (notice !== "")
        AppDialogModule.AppDialog.ask({ icon: AppDialogModule.AppDialog.Information, message: notice })
    return true
}

// The start-up load of the last list. A failure is raised for the main window
// to report, as is what the read skipped; a success records the list but
// leaves the current file alone.
// `settings` is the settings object when called while it is being created.
function readFileAtStart(fileUrl, generation, settings) {
    var url = String(fileUrl)
    var answer = _effectManager().readEffectListFromFile(url, generation)
    var globals = _globals()
    if (answer !== "Ok") {
        globals["startupOpenFileGen" + generation + "Text"] =
                qsTr("Error loading effects list file: %1").arg(fileName(url))
                + "\n" + answer
        globals["startupOpenFileGen" + generation + "Error"] = true
        return false
    }
    _recordRead(url, generation, settings !== undefined ? settings : AppSettingsModule.AppSettings, false)
    return true
}

// After an import the list holds what the pedal holds, not what its file
// says: it is edited and belongs to no file, so that no save (an autosave
// least of all) writes the pedal's list over the user's file.
function takeListFromPedal(generation) {
    var globals = _globals()
    globals["effectListFileGen" + generation] = ""
    globals["effectListEditedGen" + generation] = true
    if (globals.currentEffectGeneration === generation) {
        globals.currentEffectListFile = ""
        globals.currentEffectListEdited = true
    }
}

function clearEffectList(generation) {
    var globals = _globals()
    _effectManager().clearEffectList(generation, EffectManagerModule.EffectManager.NoneAction)
    AppSettingsModule.AppSettings["lastUsedEffectListFileGen" + generation] = ""
    globals["effectListFileGen" + generation] = ""
    globals["effectListEditedGen" + generation] = false
    // The list shown keeps its own name when another generation's was cleared.
    if (globals.currentEffectGeneration === generation) {
        globals.currentEffectListFile = ""
        globals.currentEffectListEdited = false
    }
}

// Asks whether to save the current list before it is replaced; `answered`
// gets the answer.
function _askSaveChanges(answered) {
    var dialog = AppDialogModule.AppDialog
    var file = _globals().currentEffectListFile
    var message = file === "" ? qsTr("Save changes in file?") + TranslatorModule.Translator.emptyString
                              : qsTr("Save changes in file: \"%1\"?").arg(savedFileName(file))
    dialog.ask({ icon: AppDialogModule.AppDialog.Question,
                 buttons: AppDialogModule.AppDialog.Button.Save | AppDialogModule.AppDialog.Button.DontSave
                          | AppDialogModule.AppDialog.Button.Cancel,
                 titleText: qsTr("Save file") + TranslatorModule.Translator.emptyString,
                 message: message }, answered)
}

function openFileWithSaveRequest(answered) {
    _askSaveChanges(answered)
}

function clearEffectListWithSaveRequest(answered) {
    _askSaveChanges(answered)
}
