.pragma library
.import AppSettings 1.0 as AppSettingsModule
.import AppGlobalVaribles 1.0 as AppGlobalVariblesModule
.import UpdateProgramWindow 1.0 as UpdateProgramWindowModule
.import UpdateMessageDialog 1.0 as UpdateMessageDialogModule
.import AppDialog 1.0 as AppDialogModule

// The colour with the same hue, saturation and lightness and the given alpha.
function setColorAlpha(color, alpha) {
    var c = Qt.tint(color, "transparent")
    return Qt.rgba(c.r, c.g, c.b, alpha)
}

// Cell font size of the effects table for a scale, to one decimal.
function getTableFontSize(scale) {
    var k = scale > 1 ? 20 : 10
    return Math.round((15 + (scale - 1) * k / 2) * 10) / 10
}

// An image drawn in one colour (by its alpha). Items showing the same image in
// the same colour share one picture and texture; a colour change only looks
// up another one.
function tintedSource(source, color) {
    return tintedSourceByKey(String(source), String(color).slice(1))
}

// The same with the colour as its hex digits ("e0e0e0"). Each address is made
// once: views with hundreds of icons ask for the same few again and again.
var _tintedSources = {}
function tintedSourceByKey(url, colorKey) {
    if (url === "")
        return ""
    var byColor = _tintedSources[colorKey]
    if (byColor === undefined)
        byColor = _tintedSources[colorKey] = {}
    var address = byColor[url]
    if (address === undefined)
        address = byColor[url] = "image://tinted/" + colorKey + "/" + encodeURIComponent(url)
    return address
}

// The width a label needs for `text` on one line, rounded up with a pixel to spare.
function textWidth(metrics, text) {
    return Math.ceil(metrics.advanceWidth(text)) + 1
}

// The narrowest width at which a text in that font takes at most two lines
// (broken between words). With a blank and a pixel to spare: a Text lays its
// lines out a little wider than the metrics tell (63.5 for 63), and "0 of"
// over "52" wrapped at the width of "0 of".
function twoLineWidth(metrics, text) {
    var words = String(text).trim().split(" ")
    var best = metrics.advanceWidth(words.join(" "))
    for (var i = 1; i < words.length; ++i)
        best = Math.min(best, Math.max(metrics.advanceWidth(words.slice(0, i).join(" ")),
                                       metrics.advanceWidth(words.slice(i).join(" "))))
    return Math.ceil(best + metrics.advanceWidth(" ")) + 1
}

// The least scroll of an area that shows [start, start + length] of its
// content, kept within the content; `position` where that is shown already.
function scrolledTo(position, view, origin, content, start, length) {
    if (content <= view)
        return position
    var wanted = start < position ? start : (start + length > position + view ? start + length - view : position)
    return Math.max(origin, Math.min(origin + content - view, wanted))
}

function listToString(list) {
    var items = []
    for (var i = 0; i < list.length; ++i)
        items.push(list[i])
    return items.join(", ")
}

function saveEffectScale(scale) {
    var settings = AppSettingsModule.AppSettings
    switch (settings.effectsView) {
    case AppSettingsModule.AppSettings.Flow:
        settings.effectFlowScale = scale
        break
    case AppSettingsModule.AppSettings.Table:
        settings.tableScale = scale
        break
    default:
        settings.effectGroupScale = scale
    }
}

function getEffectScale() {
    var settings = AppSettingsModule.AppSettings
    switch (settings.effectsView) {
    case AppSettingsModule.AppSettings.Flow:
        return settings.effectFlowScale
    case AppSettingsModule.AppSettings.Table:
        return settings.tableScale
    default:
        return settings.effectGroupScale
    }
}

// An address on the program's web site, or "" when the installation names no
// usable site (a build from source has none): links made from it are then hidden.
function webSitePage(path) {
    var site = String(AppSettingsModule.AppSettings.webSiteUrl)
    if (!/^https?:\/\/[^\/\s?#]+$/.test(site.replace(/\/+$/, "")))
        return ""
    return site.replace(/\/+$/, "") + path
}

// A contact address of the installation as a link: "mailto:" and an e-mail
// address, or a web address as it is; "" for a value that is neither (the
// row is then hidden).
function mailLink(address) {
    var text = String(address).trim()
    return /^[^\s@:\/?#]+@[^\s@:\/?#]+\.[^\s@:\/?#]+$/.test(text) ? "mailto:" + text : ""
}

function webLink(address) {
    var text = String(address).trim()
    return /^https?:\/\/[^\/\s?#]+([\/?#]\S*)?$/.test(text) ? text : ""
}

// A page of the site in the interface language: "/ru" + page or "/en" + page.
function webSiteLanguagePage(page) {
    var language = AppGlobalVariblesModule.AppGlobalVaribles.translatorName === "ru_RU" ? "/ru" : "/en"
    return webSitePage(language + page)
}

function downloadPageUrl() {
    return webSiteLanguagePage("/download/")
}

function donatePageUrl() {
    return webSiteLanguagePage("/donate")
}

// Installs the offered version: the update window on Windows, elsewhere the
// download page in the browser.
// Offers the update found, once however many checks found it: "Update" runs
// the caller's save check before the update, "Skip" remembers the build.
function offerUpdate(message, updateChecker) {
    AppDialogModule.AppDialog.ask({ dialog: UpdateMessageDialogModule.UpdateMessageDialog, key: "updateOffer",
                                    message: message }, function (answer) {
        if (answer === UpdateMessageDialogModule.UpdateMessageDialog.Update)
            updateChecker.checkSaveAndRun()
        else if (answer === UpdateMessageDialogModule.UpdateMessageDialog.Skip)
            AppSettingsModule.AppSettings.skipUpdateBuildNumber = AppGlobalVariblesModule.AppGlobalVaribles.newAppVersionBuild
    })
}

function updateProgram() {
    if (AppGlobalVariblesModule.AppGlobalVaribles.os === "Windows") {
        UpdateProgramWindowModule.UpdateProgramWindow.open()
        return
    }
    var page = downloadPageUrl()
    if (page !== "")
        Qt.openUrlExternally(page)
}
