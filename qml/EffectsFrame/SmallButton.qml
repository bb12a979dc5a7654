import QtQuick 2.15
import QtQuick.Controls.Universal 2.15
import AppColors 1.0
import "../Common/functions.js" as Functions

// A small square button of a card or a group title: a tinted image or a short
// bold text on `surface`, shaded while hovered or pressed when
// `hoverdChangeColorEnable` is set. It only draws: its owner follows the mouse
// (a card keeps one mouse area for all its buttons) and sets `hovered` and `pressed`.
Rectangle {
    id: button

    property string image: ""
    property color imageColor: AppColors.onSurface
    // The tinted image's address, when the owner has it at hand (cards do).
    property string imageSource: image !== "" ? Functions.tintedSource(image, imageColor) : ""
    property alias text: label.text
    property color textColor: AppColors.onSurface
    property bool textStrikeout: false
    property bool hoverdChangeColorEnable: true
    property bool hovered: false
    property bool pressed: false

    implicitWidth: Math.max(24, label.implicitWidth + 6)
    implicitHeight: 24
    opacity: enabled ? 1 : 0.5
    color: hoverdChangeColorEnable && pressed ? Universal.listMediumColor
           : hoverdChangeColorEnable && hovered ? Universal.listLowColor : AppColors.surface

    Image {
        anchors.centerIn: parent
        visible: button.imageSource !== ""
        source: button.imageSource
    }

    Text {
        id: label
        anchors.centerIn: parent
        visible: text !== ""
        font.pixelSize: 11
        font.bold: true
        font.strikeout: button.textStrikeout
        color: button.textColor
    }
}
