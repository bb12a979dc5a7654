.pragma library
.import AppDialog 1.0 as AppDialogModule
.import DeviceModeDialog 1.0 as DeviceModeDialogModule
.import ThreadManager 1.0 as ThreadManagerModule
.import QuitGuard 1.0 as QuitGuardModule

// The one way every caller handles a pedal job's result.
// "ok" is left to the caller (the progress window stays as the job left it);
// the mode tokens close the progress windows and tell how to restart the
// pedal; any other text closes them and is shown as an error (the pedal
// link's terse words told by a sentence of what to do).
// `ownResult` (optional) tells the user of a result itself and returns true
// for one it told of: then nothing more is shown.
// Returns true for "ok".
function handleJobResult(result, progressWindows, ownResult) {
    if (result === "ok")
        return true
    for (var i = 0; i < progressWindows.length; ++i)
        progressWindows[i].close()
    if (ownResult !== undefined && ownResult(result))
        return false
    // Before anything asked while the job ran.
    var dialog = AppDialogModule.AppDialog
    if (result === "SwitchToUpdateMode" || result === "SwitchToNormalMode")
        dialog.ask({ dialog: DeviceModeDialogModule.DeviceModeDialog, isFWUpdateMode: result === "SwitchToUpdateMode",
                     first: true })
    else
        dialog.showError(ThreadManagerModule.ThreadManager.failureMessage(result), undefined, true)
    return false
}

// A pedal job in the order every caller keeps: the search stops, the
// caller's progress listener is enabled and its window reset and opened,
// the job runs, its result is handled, the listener is disabled and the
// search starts again, whatever happened on the way. `openWindow` resets and
// opens the window, `job` runs the job and returns its result text.
// `stillWanted` (optional) runs once the search has stopped: pedal reports
// served while it was being stopped may have changed the chosen model, and
// false calls the job off. Nothing starts while another job runs or the
// search is being stopped (a pedal report served in such a wait must not
// start a job of its own), nor once the program is to close after the
// operation under way or is ending. `ownResult` (optional) as for
// handleJobResult. Returns true for "ok".
function runPedalJob(progressListener, openWindow, job, progressWindows, stillWanted, ownResult) {
    var threads = ThreadManagerModule.ThreadManager
    var guard = QuitGuardModule.QuitGuard
    if (threads.pedalBusy || guard.pending || guard.ending)
        return false
    threads.stopDeviceSearch()
    try {
        if (stillWanted !== undefined && !stillWanted())
            return false
        progressListener.enabled = true
        openWindow()
        return handleJobResult(job(), progressWindows, ownResult)
    } finally {
        progressListener.enabled = false
        threads.startDeviceSearch()
    }
}
