import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0
import AppScreenInfo 1.0
import AppSettings 1.0

// The window's own title bar: icon, title, the three buttons, and dragging
// with snapping to the top (maximise), left and right edges (halves).
Rectangle {
    id: titleBar

    property var appWindow
    // True from the press until the release: the cursor went down on the bar.
    property bool _doubleClicked: false

    signal dragStarted()
    signal dragEnded()

    color: AppColors.secondaryVariant

    // The cursor on the screen as the window sees it, from title-bar coordinates.
    function _px(mouseX) {
        return appWindow.x + mouseX
    }
    function _py(mouseY) {
        return appWindow.y + mouseY
    }

    function _touchesTop(py) {
        return py <= AppScreenInfo.availableY - 1
    }
    function _touchesLeft(px) {
        return px <= AppScreenInfo.availableVirtualX - 1
    }
    function _touchesRight(px) {
        return px >= AppScreenInfo.availableVirtualX + AppScreenInfo.availableVirtualWidth - 2
    }

    function _drag(mouse) {
        var w = appWindow
        var px = _px(mouse.x)
        var py = _py(mouse.y)
        dragStarted()

        if (_touchesTop(py) || _touchesLeft(px) || _touchesRight(px)) {
            if (!w.edgeAnimationDone) {
                w.edgeAnimationDone = true
                w.showEdgeHint(mouse.x + x, mouse.y + y)
            }
        } else {
            w.edgeAnimationDone = false
        }

        var state = AppSettings.windowState
        var cursorX = px + w.borderWidth
        if (state === 1) {
            var width = AppSettings.windowWidth
            var newX = w.x
            if (mouse.x >= width / 2) {
                var right = AppScreenInfo.availableX + AppScreenInfo.availableWidth
                newX = (cursorX + width / 2 > right) ? right - width : Math.round(cursorX - width / 2)
            }
            _restore(newX, w.y, cursorX, mouse)
            return
        }
        if (state === 2 || state === 3) {
            var restoredX = w.x
            if (state === 3)
                restoredX = w.x + w.width - AppSettings.windowWidth
            _restore(restoredX, w.y, cursorX, mouse)
            return
        }

        var dx = mouse.x - w.cursorPressX
        var dy = mouse.y - w.cursorPressY
        var left = AppScreenInfo.availableVirtualX
        var top = AppScreenInfo.availableY
        if (px + w.borderWidth > left && px - 2 * w.borderWidth < left + AppScreenInfo.availableVirtualWidth)
            w.x = w.x + dx
        if (py + w.borderWidth > top && py - 2 * w.borderWidth < top + AppScreenInfo.availableHeight)
            w.y = w.y + dy
        w.udateCenterWindowPositionHor()
    }

    // Back to the stored size at the given place, the cursor kept on the bar.
    function _restore(newX, newY, cursorX, mouse) {
        var w = appWindow
        AppSettings.windowState = 0
        w.x = newX
        w.y = newY
        w.width = AppSettings.windowWidth
        w.height = AppSettings.windowHeight
        w.cursorPressX = cursorX - newX - w.borderWidth
        w.cursorPressY = mouse.y
        w.udateCenterWindowPositionHor()
    }

    function _release(mouse) {
        var w = appWindow
        var px = _px(mouse.x)
        var py = _py(mouse.y)
        if (_touchesTop(py))
            w.changeStateToMaximazed()
        else if (_touchesLeft(px))
            w.changeStateToLeftHalfed()
        else if (_touchesRight(px))
            w.changeStateToRightHalfed()
        else if (AppSettings.windowState === 0) {
            // Only a normal window's place is its normal geometry.
            AppSettings.windowX = w.x
            AppSettings.windowY = w.y
        }
        w.udateCenterWindowPositionHor()
    }

    function _toggleMaximazed() {
        if (AppSettings.windowState === 1)
            appWindow.changeStateToNormal()
        else
            appWindow.changeStateToMaximazed()
    }

    MouseArea {
        id: dragArea
        objectName: "titleBarDragArea"
        anchors.fill: parent
        onPressed: {
            titleBar.appWindow.cursorPressX = mouse.x
            titleBar.appWindow.cursorPressY = mouse.y
            titleBar._doubleClicked = false
        }
        onPositionChanged: {
            if (!titleBar._doubleClicked && pressed)
                titleBar._drag(mouse)
        }
        onReleased: {
            if (!titleBar._doubleClicked && AppSettings.windowState !== 1)
                titleBar._release(mouse)
            titleBar.dragEnded()
            titleBar.appWindow.stopEdgeHint()
        }
        onDoubleClicked: {
            titleBar._doubleClicked = true
            titleBar._toggleMaximazed()
        }
    }

    Image {
        id: programIcon
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        source: "qrc:/icons/kvx-icon_16.png"
    }

    Label {
        objectName: "titleBarTitle"
        anchors.left: programIcon.right
        anchors.leftMargin: 6
        anchors.right: buttons.left
        anchors.verticalCenter: parent.verticalCenter
        text: titleBar.appWindow ? titleBar.appWindow.title : ""
        elide: Text.ElideRight
        font.pointSize: 9
        color: (titleBar.appWindow && titleBar.appWindow.active) ? AppColors.onSecondary : AppColors.onSecondaryInactive
    }

    Row {
        id: buttons
        anchors.right: parent.right
        height: parent.height

        TitleBarButton {
            objectName: "titleBarMinimise"
            iconSource: "qrc:/icons/hor_line_16.png"
            active: titleBar.appWindow ? titleBar.appWindow.active : true
            onClicked: titleBar.appWindow.showMinimized()
        }
        TitleBarButton {
            objectName: "titleBarMaximise"
            iconSource: AppSettings.windowState === 1 ? "qrc:/icons/2_square_16.png" : "qrc:/icons/square_16.png"
            active: titleBar.appWindow ? titleBar.appWindow.active : true
            onClicked: titleBar._toggleMaximazed()
        }
        TitleBarButton {
            objectName: "titleBarClose"
            iconSource: "qrc:/icons/cross_16.png"
            accentOnHover: true
            active: titleBar.appWindow ? titleBar.appWindow.active : true
            onClicked: titleBar.appWindow.close()
        }
    }
}
