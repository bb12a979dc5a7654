import QtQuick 2.15

// The inner content of a frame, made the first time the frame is shown and
// kept from then on: the window makes all its frames at start, and most of
// them are never opened in a run.
Loader {
    anchors.fill: parent
    active: false
    onVisibleChanged: active = active || visible
    // The frame stack has hidden the frames not shown by now.
    Component.onCompleted: active = active || visible
}
