.pragma library
.import DeviceManager 1.0 as DeviceManagerModule
.import EffectManager 1.0 as EffectManagerModule
.import EffectProperty 1.0 as EffectPropertyModule
.import Translator 1.0 as TranslatorModule
.import "../Common/functions.js" as Functions

// What the cards and the table show for one effect row: the state icon and
// the version and size texts, which follow the planned action in normal mode.
// Only a connected pedal's contents are known: without it no sign speaks of
// what the pedal holds or of an update to it.

function _actions() {
    return EffectManagerModule.EffectManager
}

// The icon of the row's planned change, or "" for none. Outside normal mode
// a connected pedal is written whole, so a tick marks what goes into it.
function stateIcon(action, checked, available, normalMode, connected) {
    if (!available)
        return ""
    if (!normalMode)
        return checked && connected ? "qrc:/icons/check_20.png" : ""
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

// What a state icon says, for its tool tip.
function stateToolTip(icon, normalMode) {
    var empty = TranslatorModule.Translator.emptyString
    switch (icon) {
    case "qrc:/icons/upload_20.png":
        return qsTr("The next write uploads this effect to the pedal") + empty
    case "qrc:/icons/update_20.png":
        return qsTr("The next write replaces this effect in the pedal with a newer or smaller file") + empty
    case "qrc:/icons/delete_20.png":
        return qsTr("The next write deletes this effect from the pedal") + empty
    case "qrc:/icons/check_20.png":
        return normalMode ? qsTr("In the pedal; the next write leaves it as it is") + empty
                          : qsTr("Selected; the next write puts it into the pedal") + empty
    }
    return ""
}

// The tool tip of an effect the chosen model cannot hold.
function unavailableToolTip() {
    return qsTr("Not available for %1").arg(DeviceManagerModule.DeviceManager.currentDeviceName)
            + TranslatorModule.Translator.emptyString
}

// Whether an update of one kind is offered: only against a pedal in normal mode.
function updateOffered(updateAvailable, checkSetting, normalMode) {
    return updateAvailable && checkSetting && normalMode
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
// offered for a chosen effect; `normalColor` otherwise, `inactiveColor` when not chosen.
function updateColor(row, updateOffered, colors, normalColor, inactiveColor) {
    if (!(row.checked && row.available))
        return inactiveColor
    return updateOffered ? colors.primary : normalColor
}

// A release on a version or size text: a chosen effect with that kind of update
// offered toggles its skip, anything else toggles the choice as the rest of the card does.
function releaseOnUpdateText(row, updateOffered, skipRole) {
    if (row.checked && updateOffered)
        row[skipRole] = !row[skipRole]
    else
        toggleChecked(row)
}

function toggleChecked(row) {
    if (!row.locked && row.available)
        row.checked = !row.checked
}

function toggleLocked(row) {
    if (row.available)
        row.locked = !row.locked
}

// The row's properties beside a point of an item (in the item's coordinates).
function showProperties(row, item, x, y, withDescription) {
    var popup = EffectPropertyModule.EffectProperty
    var point = item.mapToItem(popup.parent, x, y)
    popup.name = row.name
    popup.type = row.type
    popup.from = Functions.listToString(row.devicesContain)
    popup.description = withDescription ? row.description : ""
    popup.descriptionVisible = withDescription
    popup.placeAt(point.x, point.y)
    popup.open()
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
