pragma Singleton
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppColors 1.0
import AppScreenInfo 1.0
import Translator 1.0

// An effect's properties beside the click that asked for them. A release
// inside, a press outside, Escape or a wheel turn anywhere closes it. It
// dims the window but does not hold it: the press outside that closes it
// goes on to what it was aimed at (another card, Write).
Popup {
    id: popup
    objectName: "effectProperty"
    // Made when first used, on the window's content.
    parent: AppScreenInfo.popupParent

    property string name: ""
    property string type: ""
    property string from: ""
    property string description: ""
    property bool descriptionVisible: true
    property int fontPixelSize: 15
    property color fontColor: AppColors.onBackground

    // Places the popup at a click (window coordinates), keeping it inside the window.
    function placeAt(clickX, clickY) {
        var area = parent
        x = (area && clickX + width > area.width) ? clickX - width : clickX
        y = (area && clickY + height > area.height) ? clickY - height : clickY
    }

    width: 500
    padding: 8
    height: titleLabel.implicitHeight + grid.implicitHeight + 2 * grid.rowSpacing + 24 + 2 * padding
    modal: false
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape

    background: Rectangle {
        color: AppColors.surface
        border.color: AppColors.onSurface
        border.width: 1
    }

    // The dimming layer takes the wheel, so a turn outside closes the popup;
    // presses pass through it.
    Overlay.modeless: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.3)
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            onWheel: popup.close()
        }
    }

    contentItem: Item {
        MouseArea {
            anchors.fill: parent
            onReleased: popup.close()
            onWheel: popup.close()
        }

        Label {
            id: titleLabel
            objectName: "effectPropertyTitle"
            width: parent.width
            text: qsTr("%1 properties:").arg(popup.name) + Translator.emptyString
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 18
            font.bold: true
            color: popup.fontColor
        }

        GridLayout {
            id: grid
            anchors.top: titleLabel.bottom
            anchors.topMargin: 24
            width: parent.width
            columns: 2
            columnSpacing: 32
            rowSpacing: 12

            Label {
                text: qsTr("Type:") + Translator.emptyString
                font.bold: true
                font.pixelSize: popup.fontPixelSize
                color: popup.fontColor
                Layout.preferredWidth: 110
            }
            Label {
                objectName: "effectPropertyType"
                text: popup.type
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: popup.fontPixelSize
                color: popup.fontColor
                Layout.fillWidth: true
            }
            Label {
                text: qsTr("From devices:") + Translator.emptyString
                font.bold: true
                font.pixelSize: popup.fontPixelSize
                color: popup.fontColor
                Layout.preferredWidth: 110
            }
            Label {
                objectName: "effectPropertyFrom"
                text: (popup.from === "Other" || popup.from === "") ? qsTr("Nonstandard effect") + Translator.emptyString
                                                                     : popup.from
                wrapMode: Text.Wrap
                font.pixelSize: popup.fontPixelSize
                color: popup.fontColor
                Layout.fillWidth: true
            }
            Label {
                visible: popup.descriptionVisible
                text: qsTr("Decription:") + Translator.emptyString
                font.bold: true
                font.pixelSize: popup.fontPixelSize
                color: popup.fontColor
                Layout.preferredWidth: 110
                Layout.alignment: Qt.AlignTop
            }
            Label {
                objectName: "effectPropertyDescription"
                visible: popup.descriptionVisible
                text: popup.description
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: popup.fontPixelSize
                color: popup.fontColor
                Layout.fillWidth: true
            }
        }
    }
}
