import QtQuick 2.15

// A text column (name, type, description): the cell's text; a click chooses
// the effect. Wrapped cells are as high as their text plus 20 pixels.
TableCell {
    id: textCell

    property bool wrapped: false

    // The table sizes a row as it loads it, and the first row it loads
    // before this text has wrapped at its column's width (so does a new
    // scale): a row that does not fit its description is laid out again.
    function _fitRow() {
        if (wrapped && height > 0 && Math.abs(height - implicitHeight) > 0.5 && TableView.view)
            TableView.view.relayoutLater()
    }

    onLeftReleased: toggleChecked()
    implicitHeight: wrapped ? cellText.implicitHeight + 20 : 30
    onImplicitHeightChanged: _fitRow()
    onHeightChanged: _fitRow()

    Text {
        id: cellText
        objectName: "tableCellText"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: textCell.wrapped ? 12 : 6
        anchors.rightMargin: textCell.wrapped ? 12 : 6
        anchors.verticalCenter: parent.verticalCenter
        text: textCell.cell.display
        textFormat: Text.PlainText
        wrapMode: textCell.wrapped ? Text.WordWrap : Text.NoWrap
        elide: textCell.wrapped ? Text.ElideNone : Text.ElideRight
        font.pixelSize: textCell.fontPixelSize
        color: textCell.textColor
    }
}
