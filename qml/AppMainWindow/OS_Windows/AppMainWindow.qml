import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import AppColors 1.0
import AppScreenInfo 1.0
import AppSettings 1.0
import "../placement.js" as Placement
import "../../Common/functions.js" as Functions

// The frameless main window: its own 1-pixel border, title bar and resize
// strips, placed on the screens by the stored normal geometry, in one of four
// states (normal, maximised, left or right half). The document's children
// lay themselves out in the content rectangle.
ApplicationWindow {
    id: window

    enum State { Normal = 0, Maximazed = 1, LeftHalfed = 2, RightHalfed = 3 }

    readonly property int borderWidth: 1
    readonly property int titleBarHeight: 26
    readonly property int contentX: borderWidth
    readonly property int contentY: borderWidth + titleBarHeight
    readonly property int contentWidth: width - 2 * borderWidth
    readonly property int contentHeight: height - 2 * borderWidth - titleBarHeight
    readonly property bool isMaximazed: AppSettings.windowState === 1

    // Cursor at the press of a drag or resize, in the pressed item's coordinates.
    property real cursorPressX: 0
    property real cursorPressY: 0
    // The edge hint has run for the edge the cursor touches now.
    property bool edgeAnimationDone: false

    flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowMinimizeButtonHint | Qt.WindowSystemMenuHint
    color: "transparent"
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
    // A maximised window lays its border outside the screen.
    maximumWidth: AppScreenInfo.availableWidth + (isMaximazed ? 2 * borderWidth : 0)
    maximumHeight: AppScreenInfo.availableHeight + (isMaximazed ? 2 * borderWidth : 0)

    background: Rectangle {
        color: AppColors.background
        border.width: window.borderWidth
        border.color: Functions.setColorAlpha(
                          AppColors.isLightColorTheme ? Qt.lighter(AppColors.onBackground) : Qt.darker(AppColors.onBackground),
                          (window.active !== AppColors.isLightColorTheme) ? 0.3 : 0.4)
    }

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
        _setGeometry(AppSettings.windowX, AppSettings.windowY, AppSettings.windowWidth, AppSettings.windowHeight)
    }

    function changeStateToMaximazed() {
        AppSettings.windowState = 1
        _setGeometry(AppScreenInfo.availableX - borderWidth, AppScreenInfo.availableY - borderWidth,
                     AppScreenInfo.availableWidth + 2 * borderWidth, AppScreenInfo.availableHeight + 2 * borderWidth)
    }

    function changeStateToLeftHalfed() {
        AppSettings.windowState = 2
        _setGeometry(AppScreenInfo.availableX, AppScreenInfo.availableY,
                     Math.floor(AppScreenInfo.availableWidth / 2), AppScreenInfo.availableHeight)
    }

    function changeStateToRightHalfed() {
        AppSettings.windowState = 3
        var half = Math.floor(AppScreenInfo.availableWidth / 2)
        _setGeometry(AppScreenInfo.availableX + AppScreenInfo.availableWidth - half, AppScreenInfo.availableY,
                     half, AppScreenInfo.availableHeight)
    }

    // A resize strip moved by (dx, dy): `vertical` and `horizontal` name the
    // edges it moves (-1 top or left, 1 bottom or right). A size outside the
    // limits is refused; the new normal geometry is stored.
    function resizeBy(vertical, horizontal, dx, dy) {
        if (vertical !== 0) {
            AppSettings.windowState = 0
            var newHeight = vertical < 0 ? height - dy : height + dy
            if (newHeight >= minimumHeight && newHeight <= maximumHeight) {
                if (vertical < 0) {
                    y = y + dy
                    AppSettings.windowY = y
                }
                height = newHeight
                AppSettings.windowHeight = newHeight
            }
        }
        if (horizontal !== 0) {
            var newWidth = horizontal < 0 ? width - dx : width + dx
            if (newWidth >= minimumWidth && newWidth <= maximumWidth) {
                if (horizontal < 0) {
                    x = x + dx
                    AppSettings.windowX = x
                }
                width = newWidth
                AppSettings.windowWidth = newWidth
            }
            udateCenterWindowPositionHor()
        }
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

    Component.onCompleted: {
        Placement.placeStoredGeometry(window)
        _setGeometry(AppSettings.windowX, AppSettings.windowY, AppSettings.windowWidth, AppSettings.windowHeight)
        udateCenterWindowPositionHor()
        _applyState(Placement.storedState())
        visible = true
    }

    Connections {
        target: AppScreenInfo
        function onGeometryChanged() {
            if (!window.visible)
                return
            if (AppSettings.windowState === 0) {
                Placement.clampStoredSize(window)
                window.changeStateToNormal()
            } else {
                window._applyState(AppSettings.windowState)
            }
        }
    }

    // The hint drawn at the cursor when a dragged title bar touches a screen edge.
    Rectangle {
        id: edgeHint
        objectName: "edgeHint"
        z: 1001
        visible: edgeHintAnimation.running
        width: 0
        height: width
        radius: width / 2
        color: Qt.lighter(AppColors.primary)
        border.width: 3
        border.color: Qt.darker(AppColors.primary)

        property real centerX: 0
        property real centerY: 0
        x: centerX - width / 2
        y: centerY - height / 2

        ParallelAnimation {
            id: edgeHintAnimation
            NumberAnimation { target: edgeHint; property: "width"; from: 0; to: 100; duration: 700 }
            NumberAnimation { target: edgeHint; property: "opacity"; from: 1; to: 0; duration: 700 }
        }
    }

    function showEdgeHint(atX, atY) {
        edgeHint.centerX = atX
        edgeHint.centerY = atY
        edgeHintAnimation.restart()
    }

    function stopEdgeHint() {
        edgeHintAnimation.stop()
    }

    TitleBar {
        id: titleBar
        objectName: "titleBar"
        appWindow: window
        z: 1000
        x: window.borderWidth
        y: window.borderWidth
        width: window.width - 2 * window.borderWidth
        height: window.titleBarHeight
        onDragStarted: borderArea.topStripVisible = false
        onDragEnded: borderArea.topStripVisible = true
    }

    BorderArea {
        id: borderArea
        objectName: "borderArea"
        appWindow: window
        z: 1002
        anchors.fill: parent
        visible: !window.isMaximazed
    }
}
