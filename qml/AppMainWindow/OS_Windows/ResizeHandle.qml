import QtQuick 2.15

// One resize strip or corner. `vertical` and `horizontal` say which edges it
// moves: -1 the top or left edge, 1 the bottom or right edge, 0 none.
MouseArea {
    id: handle

    property var appWindow
    property int vertical: 0
    property int horizontal: 0

    hoverEnabled: true
    cursorShape: vertical !== 0 && horizontal !== 0
                 ? ((vertical === horizontal) ? Qt.SizeFDiagCursor : Qt.SizeBDiagCursor)
                 : (vertical !== 0 ? Qt.SizeVerCursor : Qt.SizeHorCursor)

    onPressed: {
        appWindow.cursorPressX = mouse.x
        appWindow.cursorPressY = mouse.y
    }
    onPositionChanged: {
        if (pressed)
            appWindow.resizeBy(vertical, horizontal, mouse.x - appWindow.cursorPressX, mouse.y - appWindow.cursorPressY)
    }
}
