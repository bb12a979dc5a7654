import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import AppColors 1.0
import DeviceManager 1.0

// The pedal model chooser; a connected model shows in the accent colour.
ComboBox {
    id: combo

    // Whether the chosen model is connected; follows the model's rows.
    readonly property bool isDeviceConnected: _connectedAt(currentIndex, _connectionStamp)
    property int _connectionStamp: 0

    // `stamp` changes with every data change of the rows, so a binding on this re-reads it.
    function _connectedAt(row, stamp) {
        if (row < 0 || row >= count)
            return false
        return valueAt(row) === true
    }

    implicitWidth: 126
    implicitHeight: 30
    model: DeviceManager.deviceModel
    textRole: "name"
    valueRole: "isConnected"

    Connections {
        target: DeviceManager.deviceModel
        function onDataChanged() {
            combo._connectionStamp++
        }
    }

    background: Rectangle {
        color: combo.isDeviceConnected ? AppColors.primary
               : combo.pressed ? Qt.lighter(AppColors.secondary, 1.2) : AppColors.secondary
        border.width: 2
        border.color: combo.isDeviceConnected ? AppColors.primary
                      : Qt.lighter(AppColors.secondary,
                                   (combo.hovered || combo.pressed) ? (AppColors.isLightColorTheme ? 1.8 : 2.2)
                                                                    : (AppColors.isLightColorTheme ? 1.5 : 1.7))
    }

    contentItem: Text {
        leftPadding: 12
        rightPadding: combo.indicator.width + 8
        text: combo.displayText
        font: combo.font
        color: AppColors.onSecondary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: Canvas {
        id: chevron
        x: combo.width - width - 10
        y: (combo.height - height) / 2
        width: 12
        height: 7
        contextType: "2d"
        property color lineColor: AppColors.onSecondary
        onLineColorChanged: requestPaint()
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = 1.3
            ctx.strokeStyle = lineColor
            ctx.beginPath()
            ctx.moveTo(1, 1)
            ctx.lineTo(width / 2, height - 1)
            ctx.lineTo(width - 1, 1)
            ctx.stroke()
        }
    }

    delegate: ItemDelegate {
        id: row
        objectName: "comboBoxDevicesRow" + index
        width: combo.width
        height: 32
        readonly property bool lit: hovered || model.isConnected
        opacity: (hovered && !model.isConnected) ? 0.5 : 1
        contentItem: Text {
            text: model.name
            font: combo.font
            color: row.lit ? AppColors.onPrimary : AppColors.onSecondary
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: row.lit ? AppColors.primary : AppColors.secondary
        }
    }

    popup: Popup {
        y: combo.height
        width: combo.width
        padding: 0
        implicitHeight: Math.min(listView.contentHeight,
                                 combo.Window.height - combo.mapToItem(null, 0, combo.height).y - 60)
        contentItem: ListView {
            id: listView
            clip: true
            model: combo.popup.visible ? combo.delegateModel : null
            currentIndex: combo.highlightedIndex
            ScrollBar.vertical: ScrollBar {
                id: scrollBar
                policy: listView.contentHeight > listView.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                stepSize: 0.1
            }
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                onWheel: {
                    if (wheel.angleDelta.y < 0)
                        scrollBar.increase()
                    else if (wheel.angleDelta.y > 0)
                        scrollBar.decrease()
                }
            }
        }
        background: Rectangle {
            color: AppColors.secondary
        }
    }
}
