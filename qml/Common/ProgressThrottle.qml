import QtQuick 2.15

// Passes a progress window's figures on to what it draws at most twice a
// second: a job may report many times a frame, and each change has the whole
// window drawn again, which without a graphics card costs tens of
// milliseconds of processor time a frame whatever is drawn. A change after a
// pause shows at once, the last one of a burst within 500 ms; an opening
// shows the figures at once.
Timer {
    id: throttle

    // What the job reported last: the window's figures and texts, in its order.
    property var figures: []
    // What the window draws.
    property var shown: []
    // Counts the changes shown (a still indeterminate bar moves on with it).
    property int shownChanges: 0
    property bool _pending: false

    function flush() {
        shown = figures
        shownChanges = shownChanges + 1
        _pending = false
    }

    interval: 500
    repeat: false
    onFiguresChanged: {
        if (running) {
            _pending = true
            return
        }
        flush()
        start()
    }
    onTriggered: {
        if (!_pending)
            return
        flush()
        start()
    }
    Component.onCompleted: flush()
}
