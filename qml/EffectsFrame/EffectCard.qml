import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Universal 2.15
import AppColors 1.0
import AppGlobalVaribles 1.0
import AppSettings 1.0
import EffectManager 1.0
import Translator 1.0
import "../Common/functions.js" as Functions
import "effectState.js" as EffectState

// One effect as a card: its icon, name and planned change, with buttons to
// lock it, show its properties and skip an update. A click elsewhere on the
// card chooses the effect. `row` is the delegate's model object.
//
// A view holds hundreds of cards and choosing every effect changes each of
// them, so a card is a few plain items with few bindings: its four buttons
// are drawn as SmallButton draws (a tinted image or a bold text in 24 x 24 on
// the card's surface), one mouse area serves the card and its buttons, and the
// hover shade and the tool tip are made only while the mouse is over a button.
//
// Its signs explain themselves in tool tips over them; `focusToolTip()` puts
// them together for the view's current card.
//
// `effect` is the delegate's model object. While the card is not `live` (far
// from the part of its view on screen, or in a view not shown) it rests on
// a copy of its effect's roles taken when it went away, so that changes of
// every effect at once (choosing all, a recount) do not redraw cards nobody
// sees. It follows its effect again once it is live.
Rectangle {
    id: card

    property var effect
    property bool live: true
    property var _restingRow: null
    readonly property var row: _restingRow === null ? effect : _restingRow
    property real effectScale: 1
    // Made ahead of the part of its view on screen: the icon of the new card
    // is read in the background (it is on screen only later). Read once, as
    // the card is made; its icon changes later are read at once.
    property bool madeAhead: false
    property bool _making: true
    // Colours shared by the cards of a view.
    property EffectCardColors colors

    readonly property bool _chosen: row.checked && row.available
    readonly property string _color: _chosen ? colors.chosen : colors.other
    readonly property string _colorKey: _chosen ? colors.chosenKey : colors.otherKey
    readonly property string _iconChosen: Functions.tintedSourceByKey(_iconSource(), colors.chosenKey)
    readonly property string _iconOther: Functions.tintedSourceByKey(_iconSource(), colors.otherKey)
    readonly property bool hovered: cardArea.containsMouse
    // The button or sign under the mouse, or null.
    property Item _hoveredButton: null

    // A release on the card, before what it does there.
    signal clicked()

    function _iconSource() {
        var file = row.iconFile
        if (row.isFromResource)
            return "qrc:/" + file
        if (row.iconFileUrl !== "")
            return row.iconFileUrl
        if (file === "effects_zdl/icons/default.png" || file === "effects_zd2/icons/default.png")
            return "qrc:/" + file
        return "file:" + file
    }

    function _buttonAt(x, y) {
        var buttons = [lockButton, propertiesButton, versionButton, sizeButton, stateSign, unavailableSign.item]
        for (var i = 0; i < buttons.length; ++i) {
            var b = buttons[i]
            if (b && x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height)
                return b
        }
        return null
    }

    // What each button does on a release; elsewhere the card toggles the choice.
    function _release(button, mouse) {
        if (button === lockButton) {
            EffectState.toggleLocked(row)
        } else if (button === propertiesButton) {
            EffectState.showProperties(row, cardArea, mouse.x, mouse.y, true)
        } else if (button === versionButton) {
            EffectState.releaseOnUpdateText(row, _versionUpdate(), "skipVersionUpdate")
        } else if (button === sizeButton) {
            EffectState.releaseOnUpdateText(row, _sizeUpdate(), "skipSmallSizeUpdate")
        } else {
            EffectState.toggleChecked(row)
        }
    }

    // An update offered against the pedal: only in normal mode, where its contents are known.
    function _versionUpdate() {
        return EffectState.updateOffered(row.versionUpdateAvailable, AppSettings.checkForNewerVersionOfEffects,
                                         AppGlobalVaribles.isNormalMode)
    }

    function _sizeUpdate() {
        return EffectState.updateOffered(row.smallSizeUpdateAvailable, AppSettings.checkForSmallerSizeEffects,
                                         AppGlobalVaribles.isNormalMode)
    }

    // Whether a button shades under the mouse: the lock (when usable) and the
    // properties always, the version and size only with an update to offer.
    function _shades(button) {
        if (button === lockButton)
            return row.available
        if (button === versionButton)
            return _versionUpdate()
        if (button === sizeButton)
            return _sizeUpdate()
        return button === propertiesButton
    }

    function _toolTip(button) {
        if (button === lockButton)
            return row.available ? qsTr("Lock/Unlock") + Translator.emptyString : ""
        if (button === propertiesButton)
            return qsTr("Properties") + Translator.emptyString
        if (button === stateSign)
            return EffectState.stateToolTip(stateSign.stateIcon, AppGlobalVaribles.isNormalMode)
        if (button === unavailableSign.item)
            return EffectState.unavailableToolTip()
        if (button === versionButton)
            return _versionUpdate() ? qsTr("Version: %1, available version: %2").arg(row.versionInDevice)
                                      .arg(row.currentEffectFileVersion) + Translator.emptyString
                                    : qsTr("Version: %1").arg(row.currentEffectFileVersion) + Translator.emptyString
        if (button === sizeButton)
            return _sizeUpdate() ? qsTr("Page size: %1, available: %2").arg(row.pageSizeInDevice)
                                   .arg(row.currentEffectFilePageSize) + Translator.emptyString
                                 : qsTr("Page size: %1").arg(row.currentEffectFilePageSize) + Translator.emptyString
        return ""
    }

    // What the card's signs say, one line each, for the current card of a view.
    function focusToolTip() {
        var lines = []
        var signs = [stateSign, unavailableSign.item, versionButton, sizeButton]
        for (var i = 0; i < signs.length; ++i) {
            var text = signs[i] ? _toolTip(signs[i]) : ""
            if (text !== "")
                lines.push(text)
        }
        return lines.join("\n")
    }

    onLiveChanged: _restingRow = live ? null : EffectState.restingCopy(effect)
    Component.onCompleted: {
        _making = false
        if (!live)
            _restingRow = EffectState.restingCopy(effect)
    }

    objectName: "effectCard_" + row.name
    color: AppColors.surface
    border.width: 1
    border.color: hovered ? AppColors.primary : AppColors.surface

    MouseArea {
        id: cardArea
        anchors.fill: parent
        hoverEnabled: true
        // Entering gives no position change: the button under the mouse is looked up then too.
        onEntered: card._hoveredButton = card._buttonAt(mouseX, mouseY)
        onPositionChanged: card._hoveredButton = card._buttonAt(mouse.x, mouse.y)
        onExited: card._hoveredButton = null
        onClicked: {
            card.clicked()
            card._release(card._buttonAt(mouse.x, mouse.y), mouse)
        }
    }

    // The shade under the hovered button.
    Loader {
        objectName: "effectCardShade"
        active: card._hoveredButton !== null && card._shades(card._hoveredButton)
        sourceComponent: Rectangle {
            x: card._hoveredButton ? card._hoveredButton.x : 0
            y: card._hoveredButton ? card._hoveredButton.y : 0
            width: card._hoveredButton ? card._hoveredButton.width : 0
            height: card._hoveredButton ? card._hoveredButton.height : 0
            color: cardArea.pressed ? card.Universal.listMediumColor : card.Universal.listLowColor
        }
    }

    Image {
        id: icon
        objectName: "effectCardIcon"
        x: (card.width - width) / 2
        y: 10
        width: implicitWidth * card.effectScale
        height: implicitHeight * card.effectScale
        source: card._chosen ? card._iconChosen : card._iconOther
        asynchronous: card._making && card.madeAhead
        smooth: true
    }

    Loader {
        id: unavailableSign
        active: !card.row.available
        sourceComponent: Image {
            objectName: "effectCardUnavailable"
            x: icon.x + (icon.width - width) / 2
            y: icon.y + (icon.height - height) / 2
            width: 96 * card.effectScale
            height: 96 * card.effectScale
            source: Functions.tintedSourceByKey("qrc:/icons/unavailable_96.png", card.colors.otherKey)
            smooth: true
        }
    }

    Text {
        objectName: "effectCardName"
        x: 6
        y: card.height - height - (fileNameLoader.active ? fileNameLoader.height : 10)
        width: card.width - 12
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: card.row.name
        textFormat: Text.PlainText
        font.bold: true
        font.pixelSize: Math.max(Math.min(20, 12 * card.effectScale), 13)
        color: card._color
    }

    Loader {
        id: fileNameLoader
        active: AppGlobalVaribles.isDebug || !card.row.isFromResource
        y: card.height - height
        width: card.width
        sourceComponent: Text {
            objectName: "effectCardFileName"
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideMiddle
            text: card.row.currentEffectFileName
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: 10
            color: card._color
        }
    }

    Image {
        id: stateSign
        objectName: "effectCardState"

        readonly property string stateIcon: EffectState.stateIcon(card.row.action, card.row.checked,
                                                                    card.row.available, AppGlobalVaribles.isNormalMode,
                                                                    AppGlobalVaribles.isDeviceConnected)

        x: 6
        y: card.height - 26
        source: Functions.tintedSourceByKey(stateIcon, card._colorKey)
    }

    // The buttons, 24 x 24: lock at the top left; properties, version and size down the right.
    Image {
        id: lockButton
        objectName: "effectCardLock"
        x: 1
        y: 1
        width: 24
        height: 24
        fillMode: Image.Pad
        enabled: card.row.available
        opacity: enabled ? 1 : 0.5
        source: Functions.tintedSourceByKey(card.row.locked ? "qrc:/icons/pad_lock_20.png" : "qrc:/icons/pad_unlock_20.png",
                                            card._colorKey)
    }

    Image {
        id: propertiesButton
        objectName: "effectCardProperties"
        x: card.width - 25
        y: 1
        width: 24
        height: 24
        fillMode: Image.Pad
        source: Functions.tintedSourceByKey("qrc:/icons/3_point_20.png", card._colorKey)
    }

    Text {
        id: versionButton
        objectName: "effectCardVersion"

        x: card.width - 1 - width
        y: 25
        width: Math.max(24, implicitWidth + 6)
        height: 24
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: EffectState.versionText(card.row, AppGlobalVaribles.isNormalMode, AppSettings.checkForNewerVersionOfEffects,
                                      AppSettings.checkForSmallerSizeEffects)
        textFormat: Text.PlainText
        color: !card._chosen ? card.colors.other : card._versionUpdate() ? AppColors.primary : card.colors.chosen
        font.pixelSize: 11
        font.bold: true
        font.strikeout: card.row.skipVersionUpdate && card._versionUpdate()
    }

    Text {
        id: sizeButton
        objectName: "effectCardSize"

        x: card.width - 1 - width
        y: 49
        width: Math.max(24, implicitWidth + 6)
        height: 24
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: EffectState.sizeText(card.row, AppGlobalVaribles.isNormalMode, AppSettings.checkForNewerVersionOfEffects,
                                   AppSettings.checkForSmallerSizeEffects)
        textFormat: Text.PlainText
        color: !card._chosen ? card.colors.other : card._sizeUpdate() ? AppColors.primary : card.colors.chosen
        font.pixelSize: 11
        font.bold: true
        font.strikeout: card.row.skipSmallSizeUpdate && card._sizeUpdate()
    }

    // The window's shared tool tip over the hovered button.
    Loader {
        active: card._hoveredButton !== null && card._toolTip(card._hoveredButton) !== ""
        sourceComponent: Item {
            objectName: "effectCardToolTip"

            readonly property string text: card._hoveredButton ? card._toolTip(card._hoveredButton) : ""

            x: card._hoveredButton ? card._hoveredButton.x : 0
            y: card._hoveredButton ? card._hoveredButton.y : 0
            width: card._hoveredButton ? card._hoveredButton.width : 0
            height: card._hoveredButton ? card._hoveredButton.height : 0
            ToolTip.visible: parent !== null
            ToolTip.text: text
            ToolTip.delay: AppGlobalVaribles.toolTipDelay
            ToolTip.timeout: AppGlobalVaribles.toolTipTimeout
        }
    }
}
