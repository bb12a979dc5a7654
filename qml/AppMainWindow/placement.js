.pragma library
.import AppSettings 1.0 as AppSettingsModule
.import AppScreenInfo 1.0 as AppScreenInfoModule

// Where the main window starts: the stored normal geometry brought onto the
// screens. Both window variants use it; the result is stored back, so the
// settings hold the normal geometry the window then takes.

function _clamp(value, low, high) {
    return Math.max(low, Math.min(high, value))
}

// `window` gives the limits (minimumWidth, ...) and is moved onto the screen
// it will be on, so that the screen information follows it.
function placeStoredGeometry(window) {
    var settings = AppSettingsModule.AppSettings
    var screen = AppScreenInfoModule.AppScreenInfo

    var start = screen.getWindowStartPosition(settings.windowX, settings.windowWidth)
    if (start === -1) {
        settings.windowWidth = -1
    } else {
        screen.centerWindowPositionHor = start
        window.x = settings.windowX
        window.y = settings.windowY
    }

    if (settings.windowWidth < 0 || settings.windowHeight < 0) {
        var width = Math.floor(screen.availableWidth * 4 / 5)
        var height = Math.floor(screen.availableHeight * 4 / 5)
        settings.windowWidth = width
        settings.windowHeight = height
        settings.windowX = screen.availableX + Math.floor((screen.availableWidth - width) / 2)
        settings.windowY = screen.availableY + Math.floor((screen.availableHeight - height) / 2)
        if (screen.availableWidth <= 1366 || screen.availableHeight <= 768)
            settings.windowState = 1 // Maximazed
    }

    _fitStoredGeometry(window)
}

// The stored size within the window's limits, and each edge moved back onto the screens.
function _fitStoredGeometry(window) {
    var settings = AppSettingsModule.AppSettings
    var screen = AppScreenInfoModule.AppScreenInfo
    settings.windowWidth = _clamp(settings.windowWidth, window.minimumWidth, normalMaximumWidth())
    settings.windowHeight = _clamp(settings.windowHeight, window.minimumHeight, normalMaximumHeight())

    var right = screen.availableVirtualX + screen.availableVirtualWidth
    var bottom = screen.availableY + screen.availableHeight
    if (settings.windowX + settings.windowWidth > right)
        settings.windowX = right - settings.windowWidth
    if (settings.windowY + settings.windowHeight > bottom)
        settings.windowY = bottom - settings.windowHeight
    if (settings.windowX < screen.availableVirtualX)
        settings.windowX = screen.availableVirtualX
    if (settings.windowY < screen.availableY)
        settings.windowY = screen.availableY
}

// The largest normal size: the current screen's available area.
function normalMaximumWidth() {
    return AppScreenInfoModule.AppScreenInfo.availableWidth
}

function normalMaximumHeight() {
    return AppScreenInfoModule.AppScreenInfo.availableHeight
}

// The stored state as one of the four, anything else counting as normal.
function storedState() {
    var state = AppSettingsModule.AppSettings.windowState
    return (state === 1 || state === 2 || state === 3) ? state : 0
}

// A normal window smaller than its content now needs (the language changed
// to longer words, a bar took a wider form) takes its minimum size and stays
// on the screens. True when the stored geometry changed.
function growToMinimum(window) {
    var settings = AppSettingsModule.AppSettings
    if (settings.windowState !== 0 || (window.width >= window.minimumWidth && window.height >= window.minimumHeight))
        return false
    settings.windowWidth = window.width
    settings.windowHeight = window.height
    _fitStoredGeometry(window)
    return true
}

// Keeps the stored normal size within the window's limits after the screen changed.
function clampStoredSize(window) {
    var settings = AppSettingsModule.AppSettings
    settings.windowWidth = _clamp(settings.windowWidth, window.minimumWidth, normalMaximumWidth())
    settings.windowHeight = _clamp(settings.windowHeight, window.minimumHeight, normalMaximumHeight())
}
