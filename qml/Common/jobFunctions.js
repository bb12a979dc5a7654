.pragma library
.import AppDialog 1.0 as AppDialogModule
.import DeviceModeDialog 1.0 as DeviceModeDialogModule
.import ThreadManager 1.0 as ThreadManagerModule

// The one way every caller handles a pedal job's result.
// "ok" is left to the caller (the progress window stays as the job left it);
// the mode tokens close the progress windows and tell how to restart the
// pedal; any other text closes them and is shown as an error.
// Returns true for "ok".
function handleJobResult(result, progressWindows) {
    if (result === "ok")
        return true
    for (var i = 0; i < progressWindows.length; ++i)
        progressWindows[i].close()
    if (result === "SwitchToUpdateMode" || result === "SwitchToNormalMode") {
        var modeDialog = DeviceModeDialogModule.DeviceModeDialog
        modeDialog.isFWUpdateMode = result === "SwitchToUpdateMode"
        modeDialog.open()
        return false
    }
    var dialog = AppDialogModule.AppDialog
    dialog.icon = AppDialogModule.AppDialog.Error
    dialog.buttons = AppDialogModule.AppDialog.Button.Ok
    dialog.message = result
    dialog.open()
    return false
}

// A pedal job in the order every caller keeps: the search stops, the
// caller's progress listener is enabled and its window reset and opened,
// the job runs, its result is handled, the listener is disabled and the
// search starts again. `openWindow` resets and opens the window, `job` runs
// the job and returns its result text. Returns true for "ok".
function runPedalJob(progressListener, openWindow, job, progressWindows) {
    var threads = ThreadManagerModule.ThreadManager
    threads.stopDeviceSearch()
    progressListener.enabled = true
    openWindow()
    var ok = handleJobResult(job(), progressWindows)
    progressListener.enabled = false
    threads.startDeviceSearch()
    return ok
}
