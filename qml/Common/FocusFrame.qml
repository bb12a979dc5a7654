import QtQuick 2.15
import AppColors 1.0
import "functions.js" as Functions

// The frame around the control that has the keyboard focus, while the focus
// came from the keyboard (Tab, or a dialog's default button): two pixels in
// the text colour with a line of the background inside, so that it stands
// out on every surface and on accent-coloured controls, in both themes. A
// control in a scrolled area is scrolled into view, where the keys took the
// focus beyond what the area shows. Items that are no controls (the current
// card of a view) say themselves when it is `shown`.
Rectangle {
    id: frame

    property Item control: null
    property bool shown: control !== null && control.visualFocus === true

    parent: control
    visible: control !== null && shown
    anchors.fill: parent
    z: 1000
    color: "transparent"
    border.width: 2
    border.color: AppColors.onBackground

    function _bringIntoView() {
        if (!visible || control === null)
            return
        for (var area = control.parent; area !== null; area = area.parent) {
            if (area.flickableDirection === undefined)
                continue
            var shown = frame.mapToItem(area.contentItem, 0, 0, frame.width, frame.height)
            area.contentY = Functions.scrolledTo(area.contentY, area.height, area.originY, area.contentHeight,
                                                 shown.y, shown.height)
            area.contentX = Functions.scrolledTo(area.contentX, area.width, area.originX, area.contentWidth,
                                                 shown.x, shown.width)
        }
    }

    // Once the bindings on the new control have settled.
    onVisibleChanged: Qt.callLater(_bringIntoView)
    onControlChanged: Qt.callLater(_bringIntoView)

    Rectangle {
        anchors.fill: parent
        anchors.margins: frame.border.width
        color: "transparent"
        border.width: 1
        border.color: AppColors.background
    }
}
