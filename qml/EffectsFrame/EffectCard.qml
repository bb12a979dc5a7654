import QtQuick 2.15
import QtQuick.Controls.impl 2.12
import AppColors 1.0
import AppGlobalVaribles 1.0
import AppSettings 1.0
import EffectManager 1.0
import EffectProperty 1.0
import Translator 1.0
import "../Common/functions.js" as Functions
import "effectState.js" as EffectState

// One effect as a card: its icon, name and planned change, with buttons to
// lock it, show its properties and skip an update. A click elsewhere on the
// card chooses the effect. `row` is the delegate's model object.
Rectangle {
    id: card

    property var row
    property real effectScale: 1

    readonly property bool _chosen: row.checked && row.available
    readonly property color _color: _chosen ? AppColors.onSurface : AppColors.onSurfaceInactive
    readonly property bool _normalMode: AppGlobalVaribles.isNormalMode
    readonly property bool _checkVersion: AppSettings.checkForNewerVersionOfEffects
    readonly property bool _checkSize: AppSettings.checkForSmallerSizeEffects
    readonly property bool _fileNameShown: AppGlobalVaribles.isDebug || !row.isFromResource
    readonly property bool _versionUpdate: row.versionUpdateAvailable && _checkVersion
    readonly property bool _sizeUpdate: row.smallSizeUpdateAvailable && _checkSize
    readonly property bool hovered: cardArea.containsMouse || lockButton.hovered || propertiesButton.hovered
                                    || versionButton.hovered || sizeButton.hovered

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

    function _showProperties(mouse, source) {
        var point = source.mapToItem(EffectProperty.parent, mouse.x, mouse.y)
        EffectProperty.name = row.name
        EffectProperty.type = row.type
        EffectProperty.from = Functions.listToString(row.devicesContain)
        EffectProperty.description = row.description
        EffectProperty.descriptionVisible = true
        EffectProperty.placeAt(point.x, point.y)
        EffectProperty.open()
    }

    objectName: "effectCard_" + row.name
    color: AppColors.surface
    border.width: 1
    border.color: hovered ? AppColors.primary : AppColors.surface

    MouseArea {
        id: cardArea
        anchors.fill: parent
        hoverEnabled: true
        onClicked: EffectState.toggleChecked(card.row)
    }

    ColorImage {
        id: icon
        objectName: "effectCardIcon"
        y: 10
        anchors.horizontalCenter: parent.horizontalCenter
        width: implicitWidth * card.effectScale
        height: implicitHeight * card.effectScale
        source: card._iconSource()
        color: card._color
        smooth: true
    }

    Loader {
        active: !card.row.available
        anchors.centerIn: icon
        sourceComponent: ColorImage {
            objectName: "effectCardUnavailable"
            width: 96 * card.effectScale
            height: 96 * card.effectScale
            source: "qrc:/icons/unavailable_96.png"
            color: AppColors.onSurfaceInactive
            smooth: true
        }
    }

    Text {
        id: nameText
        objectName: "effectCardName"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        anchors.bottom: parent.bottom
        anchors.bottomMargin: fileNameLoader.active ? fileNameLoader.height : 10
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: card.row.name
        font.bold: true
        font.pixelSize: Math.max(Math.min(20, 12 * card.effectScale), 13)
        color: card._color
    }

    Loader {
        id: fileNameLoader
        active: card._fileNameShown
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        sourceComponent: Text {
            objectName: "effectCardFileName"
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideMiddle
            text: card.row.currentEffectFileName
            font.bold: true
            font.pixelSize: 10
            color: card._color
        }
    }

    ColorImage {
        objectName: "effectCardState"
        x: 6
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        source: EffectState.stateIcon(card.row.action, card.row.checked, card.row.available, card._normalMode)
        visible: source != ""
        color: card._color
    }

    SmallButton {
        id: lockButton
        objectName: "effectCardLock"
        x: 1
        y: 1
        enabled: card.row.available
        image: card.row.locked ? "qrc:/icons/pad_lock_20.png" : "qrc:/icons/pad_unlock_20.png"
        imageColor: card._color
        toolTipText: qsTr("Lock/Unlock") + Translator.emptyString
        onReleased: card.row.locked = !card.row.locked
    }

    SmallButton {
        id: propertiesButton
        objectName: "effectCardProperties"
        anchors.right: parent.right
        anchors.rightMargin: 1
        y: 1
        image: "qrc:/icons/3_point_20.png"
        imageColor: card._color
        toolTipText: qsTr("Properties") + Translator.emptyString
        onReleased: card._showProperties(mouse, propertiesButton)
    }

    SmallButton {
        id: versionButton
        objectName: "effectCardVersion"
        anchors.right: parent.right
        anchors.rightMargin: 1
        anchors.top: propertiesButton.bottom
        text: EffectState.versionText(card.row, card._normalMode, card._checkVersion, card._checkSize)
        textColor: EffectState.updateColor(card.row, card.row.versionUpdateAvailable, card._checkVersion, AppColors,
                                           AppColors.onSurface, AppColors.onSurfaceInactive)
        textStrikeout: card.row.skipVersionUpdate && card._versionUpdate
        hoverdChangeColorEnable: card._versionUpdate
        toolTipText: !card._normalMode ? ""
                     : card._versionUpdate ? qsTr("Version: %1, available version: %2").arg(card.row.versionInDevice)
                                             .arg(card.row.currentEffectFileVersion) + Translator.emptyString
                     : qsTr("Version: %1").arg(card.row.currentEffectFileVersion) + Translator.emptyString
        onReleased: EffectState.releaseOnUpdateText(card.row, card.row.versionUpdateAvailable, "skipVersionUpdate")
    }

    SmallButton {
        id: sizeButton
        objectName: "effectCardSize"
        anchors.right: parent.right
        anchors.rightMargin: 1
        anchors.top: versionButton.bottom
        text: EffectState.sizeText(card.row, card._normalMode, card._checkVersion, card._checkSize)
        textColor: EffectState.updateColor(card.row, card.row.smallSizeUpdateAvailable, card._checkSize, AppColors,
                                           AppColors.onSurface, AppColors.onSurfaceInactive)
        textStrikeout: card.row.skipSmallSizeUpdate && card._sizeUpdate
        hoverdChangeColorEnable: card._sizeUpdate
        toolTipText: !card._normalMode ? ""
                     : card._sizeUpdate ? qsTr("Page size: %1, available: %2").arg(card.row.pageSizeInDevice)
                                          .arg(card.row.currentEffectFilePageSize) + Translator.emptyString
                     : qsTr("Page size: %1").arg(card.row.currentEffectFilePageSize) + Translator.emptyString
        onReleased: EffectState.releaseOnUpdateText(card.row, card.row.smallSizeUpdateAvailable, "skipSmallSizeUpdate")
    }
}
