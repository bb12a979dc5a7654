import QtQuick 2.15

// One resize strip or corner. `vertical` and `horizontal` say which edges it
// moves: -1 the top or left edge, 1 the bottom or right edge, 0 none.
MouseArea {
    id: handle

    property var appWindow
    property int vertical: 0
    property int horizontal: 0

    // The cursor on the screen and the window's geometry at the press. Each
    // move sizes the window from these: the handle moves with the window, so
    // its own coordinates would count twice a move that comes before the last
    // resize took effect.
    property point _pressCursor
    property rect _pressGeometry

    hoverEnabled: true
    cursorShape: vertical !== 0 && horizontal !== 0
                 ? ((vertical === horizontal) ? Qt.SizeFDiagCursor : Qt.SizeBDiagCursor)
                 : (vertical !== 0 ? Qt.SizeVerCursor : Qt.SizeHorCursor)

    // What resizeBy takes for one edge (it counts from the window as it is
    // now) so that the edge ends up `moved` from where it was at the press.
    function _step(edge, pressSize, size, moved) {
        return edge > 0 ? pressSize + moved - size : size - pressSize + moved
    }

    onPressed: {
        _pressCursor = mapToGlobal(mouse.x, mouse.y)
        _pressGeometry = Qt.rect(appWindow.x, appWindow.y, appWindow.width, appWindow.height)
    }
    onPositionChanged: {
        if (!pressed)
            return
        var cursor = mapToGlobal(mouse.x, mouse.y)
        appWindow.resizeBy(vertical, horizontal,
                           _step(horizontal, _pressGeometry.width, appWindow.width, cursor.x - _pressCursor.x),
                           _step(vertical, _pressGeometry.height, appWindow.height, cursor.y - _pressCursor.y))
    }
}
