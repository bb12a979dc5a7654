import QtQuick 2.15

// The resize strips along the window's edges: 5 pixels wide, stopping short
// of the 5 x 5 corners (10 x 10 at the bottom right).
Item {
    id: area

    property var appWindow
    property alias topStripVisible: topStrip.visible
    readonly property int strip: 5

    ResizeHandle {
        id: topStrip
        objectName: "borderTop"
        appWindow: area.appWindow
        vertical: -1
        x: area.strip
        width: area.width - 2 * area.strip
        height: area.strip
    }
    ResizeHandle {
        objectName: "borderBottom"
        appWindow: area.appWindow
        vertical: 1
        x: area.strip
        y: area.height - area.strip
        width: area.width - area.strip - 2 * area.strip
        height: area.strip
    }
    ResizeHandle {
        objectName: "borderLeft"
        appWindow: area.appWindow
        horizontal: -1
        y: area.strip
        width: area.strip
        height: area.height - 2 * area.strip
    }
    ResizeHandle {
        objectName: "borderRight"
        appWindow: area.appWindow
        horizontal: 1
        x: area.width - area.strip
        y: area.strip
        width: area.strip
        height: area.height - area.strip - 2 * area.strip
    }
    ResizeHandle {
        objectName: "borderTopLeft"
        appWindow: area.appWindow
        vertical: -1
        horizontal: -1
        width: area.strip
        height: area.strip
    }
    ResizeHandle {
        objectName: "borderTopRight"
        appWindow: area.appWindow
        vertical: -1
        horizontal: 1
        x: area.width - area.strip
        width: area.strip
        height: area.strip
    }
    ResizeHandle {
        objectName: "borderBottomLeft"
        appWindow: area.appWindow
        vertical: 1
        horizontal: -1
        y: area.height - area.strip
        width: area.strip
        height: area.strip
    }
    ResizeHandle {
        objectName: "borderBottomRight"
        appWindow: area.appWindow
        vertical: 1
        horizontal: 1
        x: area.width - 2 * area.strip
        y: area.height - 2 * area.strip
        width: 2 * area.strip
        height: 2 * area.strip
    }
}
