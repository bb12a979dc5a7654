import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.impl 2.12
import AppColors 1.0
import AppGlobalVaribles 1.0
import CustomEffectManager 1.0
import EffectManager 1.0
import "../Common"

// The custom-effects frame: finds the icon bitmap inside an effect file,
// shows it for editing and saves it as PNG and "icon.hex". A developer tool:
// its texts stay English.
Item {
    id: customEffectsFrame
    // In a smaller window the editor stays inside the frame instead of
    // drawing over the window's border.
    clip: true

    // Row of the current generation's effect list chosen in the list below.
    property int currentEffectIndex: 0
    // The list and the editor's thousands of cells are made once the frame is first shown.
    property bool shown: visible
    onVisibleChanged: shown = shown || visible

    readonly property int cellWidth: 8
    readonly property int cellHeight: AppGlobalVaribles.currentEffectGeneration === 1 ? 10 : 8
    onCellHeightChanged: pixelTable.forceLayout()

    // A typed offset: decimal, or hexadecimal after "0x"; NaN for anything else.
    function parseOffset(text) {
        var trimmed = String(text).trim()
        if (/^0[xX][0-9a-fA-F]+$/.test(trimmed))
            return parseInt(trimmed.substring(2), 16)
        if (/^[0-9]+$/.test(trimmed))
            return parseInt(trimmed, 10)
        return NaN
    }

    function setOffset() {
        var offset = parseOffset(offsetInput.text)
        if (isNaN(offset) || offset > 2147483647)
            return
        CustomEffectManager.iconOffset = offset
        CustomEffectManager.continueReadIconFromZdl()
    }

    // The icon of a list row, as the effect cards find it.
    function iconSource(isFromResource, iconFile) {
        if (isFromResource)
            return "qrc:/" + iconFile
        if (iconFile === "_no-icon.png")
            return "qrc:/icons_zdl/icons/_no-icon.png"
        return iconFile !== "" ? "file:" + iconFile : ""
    }

    Column {
        id: buttonColumn
        x: 10
        y: 10
        width: 158
        spacing: 4

        Button {
            objectName: "customStartButton"
            width: 158
            height: 28
            text: "Start"
            onClicked: CustomEffectManager.startReadIconFromZdl(customEffectsFrame.currentEffectIndex)
        }
        Button {
            objectName: "customContinueButton"
            width: 158
            height: 28
            text: "Continue"
            onClicked: CustomEffectManager.continueReadIconFromZdl()
        }
        Label {
            objectName: "customOffsetLabel"
            width: 158
            height: 28
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: "Offset: " + CustomEffectManager.iconOffset + ", hex: " + CustomEffectManager.iconOffset.toString(16)
            color: AppColors.onBackground
        }
        Label {
            objectName: "customLengthLabel"
            width: 158
            height: 28
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: "Length: " + CustomEffectManager.iconLength + ", hex: " + CustomEffectManager.iconLength.toString(16)
            color: AppColors.onBackground
        }
        Row {
            spacing: 4
            TextField {
                id: offsetInput
                objectName: "customOffsetInput"
                width: 100
                height: 28
                topPadding: 2
                bottomPadding: 2
                verticalAlignment: TextInput.AlignVCenter
                text: "0"
                selectByMouse: true
                onAccepted: customEffectsFrame.setOffset()
            }
            Button {
                objectName: "customSetButton"
                width: 158 - 100 - 4
                height: 28
                text: "Set"
                onClicked: customEffectsFrame.setOffset()
            }
        }
        Button {
            objectName: "customSaveIconButton"
            width: 158
            height: 28
            text: "Save icon"
            onClicked: CustomEffectManager.saveIcon(customEffectsFrame.currentEffectIndex)
        }
        Label {
            objectName: "customLengthHexLabel"
            width: 158
            height: 28
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: "Length hex: " + CustomEffectManager.iconLengthHex + ", hex: " + CustomEffectManager.iconLengthHex.toString(16)
            color: AppColors.onBackground
        }
        Button {
            objectName: "customCalcSizeHexButton"
            width: 158
            height: 28
            text: "Calc size hex"
            onClicked: CustomEffectManager.calcIconSizeHex()
        }
        Button {
            objectName: "customSaveHexButton"
            width: 158
            height: 28
            text: "Save hex"
            onClicked: CustomEffectManager.saveIconHex()
        }
        Label {
            width: 158
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: "Find by pattern:"
            color: AppColors.onBackground
        }
        Repeater {
            model: ["23x32", "24x32", "22x32", "47x32"]
            Button {
                objectName: "customFind" + modelData + "Button"
                width: 158
                height: 28
                text: "Find pt. " + modelData
                onClicked: {
                    var row = customEffectsFrame.currentEffectIndex
                    if (index === 0)
                        CustomEffectManager.findByPattern23x32(row)
                    else if (index === 1)
                        CustomEffectManager.findByPattern24x32(row)
                    else if (index === 2)
                        CustomEffectManager.findByPattern22x32(row)
                    else
                        CustomEffectManager.findByPattern47x32(row)
                }
            }
        }
    }

    ListView {
        id: effectList
        objectName: "customEffectList"
        anchors.top: buttonColumn.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        x: 0
        width: 180
        clip: true
        spacing: 8
        boundsBehavior: Flickable.StopAtBounds
        model: customEffectsFrame.shown ? EffectManager.effectModel : null
        // Shown whenever there is more to see.
        ScrollBar.vertical: SteadyScrollBar {
            policy: size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        delegate: Rectangle {
            id: card
            objectName: "customEffectCard" + index
            x: 10
            width: 158
            height: 120
            color: AppColors.surface
            border.width: 1
            border.color: cardMouse.containsMouse ? AppColors.primary : "transparent"

            ColorImage {
                objectName: "customEffectCardIcon" + index
                anchors.horizontalCenter: parent.horizontalCenter
                y: 4
                source: customEffectsFrame.iconSource(isFromResource, iconFile)
                color: index === customEffectsFrame.currentEffectIndex ? AppColors.onSurface : AppColors.onSurfaceInactive
            }
            Label {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 2
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: name
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.bold: true
                color: index === customEffectsFrame.currentEffectIndex ? AppColors.onSurface : AppColors.onSurfaceInactive
            }
            MouseArea {
                id: cardMouse
                anchors.fill: parent
                hoverEnabled: true
                onReleased: customEffectsFrame.currentEffectIndex = index
            }
        }
    }

    // The editor, where the frame is smaller than it, scrolls by its bars
    // and the wheel; the table inside it never scrolls by itself.
    Flickable {
        id: editorArea
        objectName: "customPixelEditor"
        x: 200
        y: 10
        readonly property bool scrollsSideways: pixelTable.width > customEffectsFrame.width - x
        readonly property bool scrollsDown: pixelTable.height > customEffectsFrame.height - y
        width: Math.max(0, Math.min(contentWidth, customEffectsFrame.width - x))
        height: Math.max(0, Math.min(contentHeight, customEffectsFrame.height - y))
        // Room for the bars, so that they never cover the last cells.
        contentWidth: pixelTable.width + (scrollsDown ? verticalBar.width : 0)
        contentHeight: pixelTable.height + (scrollsSideways ? horizontalBar.height : 0)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.horizontal: SteadyScrollBar {
            id: horizontalBar
            objectName: "customPixelEditorHorizontalBar"
            policy: editorArea.scrollsSideways ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        ScrollBar.vertical: SteadyScrollBar {
            id: verticalBar
            objectName: "customPixelEditorVerticalBar"
            policy: editorArea.scrollsDown ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        // The icon's pixels, 1 pixel apart, with an extra line of the background
        // after every eighth column and row marking the 8 x 8 blocks. Sized for
        // the largest icon, 128 x 64.
        TableView {
            id: pixelTable
            objectName: "customPixelTable"
            width: 128 * customEffectsFrame.cellWidth + 142
            height: 64 * customEffectsFrame.cellHeight + 70
            interactive: false
            clip: true
            columnSpacing: 1
            rowSpacing: 1
            model: customEffectsFrame.shown ? CustomEffectManager.effectIconModel : null
            columnWidthProvider: function(column) { return customEffectsFrame.cellWidth + (column % 8 === 7 ? 1 : 0) }
            rowHeightProvider: function(row) { return customEffectsFrame.cellHeight + (row % 8 === 7 ? 1 : 0) }

            delegate: Item {
                id: cell
                objectName: "iconCell_" + column + "_" + row
                readonly property bool isSet: pixel === 1
                implicitWidth: customEffectsFrame.cellWidth
                implicitHeight: customEffectsFrame.cellHeight

                function flip() {
                    model.pixel = cell.isSet ? 0 : 1
                }

                Rectangle {
                    width: customEffectsFrame.cellWidth
                    height: customEffectsFrame.cellHeight
                    color: cell.isSet ? AppColors.onSurface : AppColors.surface
                }
            }
        }

        // One press handler for all cells; a press on a line or a gap flips nothing.
        MouseArea {
            objectName: "customPixelTableMouse"
            anchors.fill: pixelTable
            // A press and move over the cells edits, it never drags the editor.
            preventStealing: true
            onPressed: {
                var content = pixelTable.contentItem
                var point = mapToItem(content, mouse.x, mouse.y)
                var target = content.childAt(point.x, point.y)
                if (target === null || target.flip === undefined)
                    return
                var inCell = mapToItem(target, mouse.x, mouse.y)
                if (inCell.x < customEffectsFrame.cellWidth && inCell.y < customEffectsFrame.cellHeight)
                    target.flip()
            }
        }
    }
}
