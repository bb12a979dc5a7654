.pragma library
.import EffectManager 1.0 as EffectManagerModule

// What the cards and the table show for one effect row: the state icon and
// the version and size texts, which follow the planned action in normal mode.

function _actions() {
    return EffectManagerModule.EffectManager
}

// The icon of the row's planned change, or "" for none.
function stateIcon(action, checked, available, normalMode) {
    if (!available)
        return ""
    if (!normalMode)
        return checked ? "qrc:/icons/check_20.png" : ""
    var a = _actions()
    switch (action) {
    case a.DeleteAction:
        return "qrc:/icons/delete_20.png"
    case a.UploadAction:
        return "qrc:/icons/upload_20.png"
    case a.UpdateAction:
        return "qrc:/icons/update_20.png"
    case a.NoneAction:
        return checked ? "qrc:/icons/check_20.png" : ""
    }
    return ""
}

// Whether the next write replaces the pedal's file by the row's own file.
function updateInForce(row, checkVersion, checkSize) {
    return (row.smallSizeUpdateAvailable && checkSize && !row.skipSmallSizeUpdate)
            || (row.versionUpdateAvailable && checkVersion && !row.skipVersionUpdate)
}

// Whether the version and size show what the pedal holds rather than the file to write.
function showsPedalFile(row, normalMode, checkVersion, checkSize) {
    if (!normalMode)
        return false
    var a = _actions()
    switch (row.action) {
    case a.NoneAction:
        return row.checked
    case a.UpdateAction:
        return !updateInForce(row, checkVersion, checkSize)
    case a.DeleteAction:
        return true
    }
    return false
}

function versionText(row, normalMode, checkVersion, checkSize) {
    return showsPedalFile(row, normalMode, checkVersion, checkSize) ? String(row.versionInDevice)
                                                                     : String(row.currentEffectFileVersion)
}

function sizeText(row, normalMode, checkVersion, checkSize) {
    var pages = showsPedalFile(row, normalMode, checkVersion, checkSize) ? row.pageSizeInDevice
                                                                         : row.currentEffectFilePageSize
    return "S: " + pages
}

// Colour of a version or size text: the accent marks an update of that kind
// on a chosen effect; `normalColor` otherwise, `inactiveColor` when not chosen.
function updateColor(row, updateAvailable, checkSetting, colors, normalColor, inactiveColor) {
    if (!(row.checked && row.available))
        return inactiveColor
    return updateAvailable && checkSetting ? colors.primary : normalColor
}

// A release on a version or size text: a chosen effect with that kind of update
// toggles its skip, anything else toggles the choice as the rest of the card does.
function releaseOnUpdateText(row, updateAvailable, skipRole) {
    if (row.checked && updateAvailable)
        row[skipRole] = !row[skipRole]
    else
        toggleChecked(row)
}

function toggleChecked(row) {
    if (!row.locked && row.available)
        row.checked = !row.checked
}

// The roles a card shows, copied: a card far from the screen rests on them
// instead of following its effect.
function restingCopy(row) {
    return {
        name: row.name, type: row.type, description: row.description, devicesContain: row.devicesContain,
        checked: row.checked, locked: row.locked, available: row.available, action: row.action,
        iconFile: row.iconFile, iconFileUrl: row.iconFileUrl, isFromResource: row.isFromResource,
        currentEffectFileName: row.currentEffectFileName, currentEffectFileVersion: row.currentEffectFileVersion,
        currentEffectFilePageSize: row.currentEffectFilePageSize, versionInDevice: row.versionInDevice,
        pageSizeInDevice: row.pageSizeInDevice, versionUpdateAvailable: row.versionUpdateAvailable,
        smallSizeUpdateAvailable: row.smallSizeUpdateAvailable, skipVersionUpdate: row.skipVersionUpdate,
        skipSmallSizeUpdate: row.skipSmallSizeUpdate
    }
}
