import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import AppScreenInfo 1.0
import AppSettings 1.0
import "../placement.js" as Placement

// The main window where the system draws the frame: same properties and
// state functions as the frameless one, the same placement at start, and
// moving, resizing and snapping left to the window manager.
ApplicationWindow {
    id: window

    enum State { Normal = 0, Maximazed = 1, LeftHalfed = 2, RightHalfed = 3 }

    readonly property int borderWidth: 0
    readonly property int titleBarHeight: 0
    readonly property int contentX: 0
    readonly property int contentY: 0
    readonly property int contentWidth: width
    readonly property int contentHeight: height
    readonly property bool isMaximazed: AppSettings.windowState === 1

    property real cursorPressX: 0
    property real cursorPressY: 0
    property bool edgeAnimationDone: false

    // The window records its own moves and sizes only once it is placed, and only as a normal window.
    property bool _placed: false

    visible: false
    // Width the content cannot do without (its bars' rows); set by the root document.
    property real contentMinimumWidth: 0
    // Half the screen, or what the content needs where that is more (never more than the screen).
    minimumWidth: Math.min(AppScreenInfo.availableWidth,
                           Math.max(Math.floor(AppScreenInfo.availableWidth / 2),
                                    Math.ceil(contentMinimumWidth) + 2 * borderWidth))
    // Height the content cannot do without (the side bar's buttons under the top tool bar).
    property real contentMinimumHeight: 0
    minimumHeight: Math.min(AppScreenInfo.availableHeight,
                            Math.max(Math.floor(AppScreenInfo.availableHeight / 2),
                                     Math.ceil(contentMinimumHeight) + 2 * borderWidth + titleBarHeight))
    onMinimumWidthChanged: _growToMinimum()
    onMinimumHeightChanged: _growToMinimum()
    function _growToMinimum() {
        if (visible && Placement.growToMinimum(window))
            changeStateToNormal()
    }
    maximumWidth: AppScreenInfo.availableWidth
    maximumHeight: AppScreenInfo.availableHeight

    function udateCenterWindowPositionHor() {
        AppScreenInfo.centerWindowPositionHor = AppSettings.windowX + Math.floor(AppSettings.windowWidth / 2)
    }

    function _setGeometry(newX, newY, newWidth, newHeight) {
        x = newX
        y = newY
        width = newWidth
        height = newHeight
    }

    function changeStateToNormal() {
        AppSettings.windowState = 0
        if (visibility === Window.Maximized || visibility === Window.FullScreen)
            showNormal()
        _setGeometry(AppSettings.windowX, AppSettings.windowY, AppSettings.windowWidth, AppSettings.windowHeight)
    }

    function changeStateToMaximazed() {
        AppSettings.windowState = 1
        showMaximized()
    }

    function _showHalf(right) {
        if (visibility === Window.Maximized || visibility === Window.FullScreen)
            showNormal()
        var half = Math.floor(AppScreenInfo.availableWidth / 2)
        _setGeometry(right ? AppScreenInfo.availableX + AppScreenInfo.availableWidth - half : AppScreenInfo.availableX,
                     AppScreenInfo.availableY, half, AppScreenInfo.availableHeight)
    }

    function changeStateToLeftHalfed() {
        AppSettings.windowState = 2
        _showHalf(false)
    }

    function changeStateToRightHalfed() {
        AppSettings.windowState = 3
        _showHalf(true)
    }

    function _applyState(state) {
        switch (state) {
        case 1:
            changeStateToMaximazed()
            break
        case 2:
            changeStateToLeftHalfed()
            break
        case 3:
            changeStateToRightHalfed()
            break
        default:
            changeStateToNormal()
        }
    }

    function _storeNormalGeometry() {
        if (!_placed || AppSettings.windowState !== 0 || visibility !== Window.Windowed)
            return
        AppSettings.windowX = x
        AppSettings.windowY = y
        AppSettings.windowWidth = width
        AppSettings.windowHeight = height
        udateCenterWindowPositionHor()
    }

    onXChanged: _storeNormalGeometry()
    onYChanged: _storeNormalGeometry()
    onWidthChanged: _storeNormalGeometry()
    onHeightChanged: _storeNormalGeometry()

    // The window manager maximises and restores by itself; the state follows it.
    onVisibilityChanged: {
        if (!_placed)
            return
        if (visibility === Window.Maximized)
            AppSettings.windowState = 1
        else if (visibility === Window.Windowed && AppSettings.windowState === 1)
            changeStateToNormal()
    }

    Component.onCompleted: {
        Placement.placeStoredGeometry(window)
        _setGeometry(AppSettings.windowX, AppSettings.windowY, AppSettings.windowWidth, AppSettings.windowHeight)
        udateCenterWindowPositionHor()
        _applyState(Placement.storedState())
        visible = true
        _placed = true
    }

    Connections {
        target: AppScreenInfo
        function onGeometryChanged() {
            if (!window.visible || AppSettings.windowState === 1)
                return
            if (AppSettings.windowState === 0) {
                Placement.clampStoredSize(window)
                window.changeStateToNormal()
            } else {
                window._applyState(AppSettings.windowState)
            }
        }
    }
}
