import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Universal 2.15

// A progress bar that is drawn only when its value or `step` changes. For an
// unmeasured step (indeterminate) it shows a still segment instead of a
// moving one, moved on by `step`, so that a long job does not keep the
// window drawing at every frame.
ProgressBar {
    id: bar

    property int step: 0
    // Places of the segment, left to right and back.
    readonly property var _places: [0, 0.25, 0.5, 0.75, 1, 0.75, 0.5, 0.25]

    from: 0
    to: 1

    contentItem: Item {
        implicitWidth: 100
        implicitHeight: 10

        Rectangle {
            objectName: bar.objectName + "Fill"
            visible: !bar.indeterminate
            y: (parent.height - height) / 2
            width: bar.visualPosition * parent.width
            height: 10
            color: bar.Universal.accent
        }
        Rectangle {
            objectName: bar.objectName + "Segment"
            visible: bar.indeterminate
            y: (parent.height - height) / 2
            width: parent.width / 5
            height: 10
            x: (parent.width - width) * bar._places[Math.abs(bar.step) % bar._places.length]
            color: bar.Universal.accent
        }
    }
}
