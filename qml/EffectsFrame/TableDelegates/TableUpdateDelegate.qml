import QtQuick 2.15
import AppColors 1.0
import AppGlobalVaribles 1.0
import AppSettings 1.0
import "../effectState.js" as EffectState

// The version or the size column: the text to be written, or what the pedal
// holds, marked as the card's buttons mark an available update. A click on a
// chosen effect with such an update skips it or takes it again.
TableCell {
    id: updateCell

    // True for the size column, false for the version column.
    property bool sizeColumn: false

    readonly property bool _updateAvailable: sizeColumn ? cell.smallSizeUpdateAvailable : cell.versionUpdateAvailable
    readonly property bool _checkSetting: sizeColumn ? AppSettings.checkForSmallerSizeEffects
                                                     : AppSettings.checkForNewerVersionOfEffects
    readonly property bool _skipped: sizeColumn ? cell.skipSmallSizeUpdate : cell.skipVersionUpdate
    readonly property bool _offered: EffectState.updateOffered(_updateAvailable, _checkSetting,
                                                               AppGlobalVaribles.isNormalMode)

    onLeftReleased: EffectState.releaseOnUpdateText(cell, _offered,
                                                    sizeColumn ? "skipSmallSizeUpdate" : "skipVersionUpdate")

    Text {
        objectName: "tableCellText"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: updateCell.cell.display
        textFormat: Text.PlainText
        font.pixelSize: updateCell.fontPixelSize
        font.strikeout: updateCell._skipped && updateCell._offered
        color: EffectState.updateColor(updateCell.cell, updateCell._offered, AppColors, updateCell.textColor,
                                       updateCell.textColor)
    }
}
