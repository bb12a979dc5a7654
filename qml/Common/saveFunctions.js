.pragma library
.import AppSettings 1.0 as AppSettingsModule
.import AppGlobalVaribles 1.0 as AppGlobalVariblesModule
.import AppDialog 1.0 as AppDialogModule
.import EffectListOwner 1.0 as EffectListOwnerModule
.import EffectManager 1.0 as EffectManagerModule
.import Translator 1.0 as TranslatorModule

// Effect-list files of the two generations: save, open, clear, and the
// questions asked before a list with changes is replaced. EffectListOwner
// decides and keeps which file each list belongs to; these carry it out and
// remember the generation's last file in the settings.

function _globals() {
    return AppGlobalVariblesModule.AppGlobalVaribles
}

function _effectManager() {
    return EffectManagerModule.EffectManager
}

function _owner() {
    return EffectListOwnerModule.EffectListOwner
}

// The last four characters of a path's text.
function suffix(filePath) {
    return String(filePath).slice(-4)
}

function _showError(message) {
    AppDialogModule.AppDialog.showError(message, qsTr("Error") + TranslatorModule.Translator.emptyString)
}

// The generation's file, as its list now belongs to it, is the one to open
// at the next start. `settings` is the settings object when called while it
// is being created.
function _remember(generation, settings) {
    (settings !== undefined ? settings : AppSettingsModule.AppSettings)["lastUsedEffectListFileGen" + generation] =
            _owner().fileOf(generation)
}

// The name of the file a save of this list writes, for the save questions:
// "my.list.v2.kvx" stays whole, a list opened from "old.lst" is "old.lst.kvx".
function savedFileName(fileUrl) {
    return _effectManager().getFileNameFromFullPath(_owner().savedUrl(String(fileUrl))) + ".kvx"
}

// The full path of the file a save of this list writes, for messages about it.
function savedFilePath(fileUrl) {
    return _effectManager().getFullFileNameFromUrl(_owner().savedUrl(String(fileUrl)))
}

// The file's own name, without its folders: "old.lst" for a list read from it.
function fileName(fileUrl) {
    return _effectManager().getFullFileNameFromUrl(fileUrl).split("/").pop()
}

// Saves the generation's list into the file, as the user asked; shows
// nothing: returns "Ok" or the error, for callers that tell the user themselves.
function saveFileAnswer(fileUrl, generation) {
    var answer = _owner().save(generation, String(fileUrl))
    if (answer === "Ok")
        _remember(generation)
    return answer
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

// Saves the generation's list into its own file; where another program has
// changed that file since, the user is asked first. `done(saved)` follows.
function saveToItsFile(generation, done) {
    var owner = _owner()
    if (!owner.changedOnDisk(generation)) {
        done(saveFile(owner.fileOf(generation), generation))
        return
    }
    var dialog = AppDialogModule.AppDialog
    var asked = dialog.ask({ icon: AppDialogModule.AppDialog.Question,
                             buttons: AppDialogModule.AppDialog.Button.Yes | AppDialogModule.AppDialog.Button.Cancel,
                             buttonTexts: { Yes: qsTr("Replace") + TranslatorModule.Translator.emptyString },
                             defaultButton: "Cancel",
                             titleText: qsTr("Save file") + TranslatorModule.Translator.emptyString,
                             message: owner.replaceQuestion(generation) },
                           function (answer) {
                               done(answer === AppDialogModule.AppDialog.Answer.Yes
                                    && saveFile(owner.fileOf(generation), generation))
                           })
    if (!asked)
        done(false)
}

// A save the user did not ask for, where EffectListOwner says:
// {answer: "Ok" or the error, file: where it went or was tried}.
function autosave(generation) {
    var result = _owner().autosave(generation)
    if (result.answer === "Ok")
        _remember(generation)
    return result
}

// Opens the file as the generation's list; what the read skipped is told.
function readFile(fileUrl, generation) {
    var url = String(fileUrl)
    var answer = _owner().open(generation, url)
    if (answer !== "Ok") {
        _showError(answer)
        return false
    }
    _remember(generation)
    var notice = _effectManager().takeListNotice(generation)
    if (notice !== "")
        AppDialogModule.AppDialog.ask({ icon: AppDialogModule.AppDialog.Information, message: notice })
    return true
}

// The start-up load of the last list. A failure is raised for the main window
// to report, as is what the read skipped (the main window tells it).
function readFileAtStart(fileUrl, generation, settings) {
    var url = String(fileUrl)
    var answer = _owner().open(generation, url)
    var globals = _globals()
    if (answer !== "Ok") {
        globals["startupOpenFileGen" + generation + "Text"] =
                qsTr("Error loading effects list file: %1").arg(fileName(url))
                + "\n" + answer
        globals["startupOpenFileGen" + generation + "Error"] = true
        return false
    }
    _remember(generation, settings)
    return true
}

function clearEffectList(generation) {
    _owner().clear(generation)
    AppSettingsModule.AppSettings["lastUsedEffectListFileGen" + generation] = ""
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
