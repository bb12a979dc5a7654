import QtQuick 2.15
import QtQuick.Controls 2.15
import Qt.labs.qmlmodels 1.0
import AppSettings 1.0
import EffectManager 1.0
import Translator 1.0
import "TableDelegates"

// The effects that pass the filters as a table, one row per effect. While
// another view is shown (`live` false) it keeps its model and redraws no
// rows; it brings them up to date once it is shown again.
Item {
    id: view

    readonly property real tableScale: AppSettings.tableScale
    readonly property alias table: table
    property bool live: true

    // Shown again: from its first row, as when it was made.
    function showFromStart() {
        table.contentY = 0
        resetView()
    }

    // Column widths for the table's width and scale; the description takes the rest.
    function columnWidths() {
        var s = tableScale
        var r = s > 1 ? 120 : 70
        var widths = [Math.max(60, 50 * s), Math.max(60, 50 * s), 124 + (s - 1) * r, 140 + (s - 1) * r,
                      70 + (s - 1) * r, 50 + (s - 1) * r]
        var sum = 0
        for (var i = 0; i < widths.length; ++i)
            sum += widths[i]
        widths.push(Math.max(0, table.width - 30 - sum))
        return widths
    }

    // Back to the first rows with the content as wide as the table.
    function resetView() {
        table.contentWidth = table.width
        table.forceLayout()
        table.returnToBounds()
    }

    HorizontalHeaderView {
        id: header
        objectName: "effectsTableHeader"
        anchors.left: table.left
        anchors.right: table.right
        anchors.top: parent.top
        syncView: table
        interactive: false
        clip: true
        textRole: "display"
        delegate: TableHeaderDelegate {
            text: display
        }
    }

    TableView {
        id: table
        objectName: "effectsTable"

        property var _widths: view.columnWidths()

        // Once per event-loop turn, however many cells ask.
        function relayoutLater() {
            Qt.callLater(table._relayout)
        }
        function _relayout() {
            forceLayout()
        }

        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: header.height
        clip: true
        columnSpacing: 2
        rowSpacing: 0
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        columnWidthProvider: function (column) {
            return _widths[column]
        }
        on_WidthsChanged: forceLayout()

        delegate: DelegateChooser {
            DelegateChoice {
                column: 0
                TableSelectDelegate {
                    objectName: "tableCell_" + row + "_0"
                    cell: model
                    rowNumber: row
                    shownRows: view._shownRows
                }
            }
            DelegateChoice {
                column: 1
                TableLockDelegate { objectName: "tableCell_" + row + "_1"; cell: model; rowNumber: row }
            }
            DelegateChoice {
                column: 4
                TableUpdateDelegate { objectName: "tableCell_" + row + "_4"; cell: model; rowNumber: row; sizeColumn: false }
            }
            DelegateChoice {
                column: 5
                TableUpdateDelegate { objectName: "tableCell_" + row + "_5"; cell: model; rowNumber: row; sizeColumn: true }
            }
            DelegateChoice {
                column: 6
                TableTextDelegate { objectName: "tableCell_" + row + "_6"; cell: model; rowNumber: row; wrapped: true }
            }
            DelegateChoice {
                TableTextDelegate { objectName: "tableCell_" + row + "_" + column; cell: model; rowNumber: row }
            }
        }

        ScrollBar.vertical: ViewScrollBar {
            parent: view
            anchors.top: table.top
            anchors.bottom: table.bottom
            anchors.right: table.right
        }
    }

    // One cell's change redraws its whole row (the version and size cells
    // follow other roles), once per event-loop turn. After changes of more
    // than a few rows in one turn (every effect chosen at once) the rest of
    // the turn is not listened to and every row on screen is redrawn instead;
    // rows that come into view later are made from the model as it is then.
    readonly property int _changesListed: 16
    property var _changedRows: ({})
    property int _changes: 0
    // Rows that have cells now, kept by the cells of the select column.
    property var _shownRows: ({})

    function _refreshChangedRows() {
        if (!live)
            return
        var rows = _changedRows
        if (_changes > _changesListed) {
            for (var shown in _shownRows)
                rows[shown] = true
        }
        _changedRows = {}
        _changes = 0
        var model = table.model
        var count = model ? model.rowCount() : 0
        for (var key in rows) {
            var row = Number(key)
            if (row < count) {
                // Its own change signals are not listened to until it has finished.
                changeListener.enabled = false
                model.updateRowData(model.index(row, 0))
            }
        }
        changeListener.enabled = true
    }

    Connections {
        id: changeListener
        target: table.model ? table.model : null
        function onDataChanged(topLeft, bottomRight, roles) {
            view._changes += bottomRight.row - topLeft.row + 1
            if (view._changes > view._changesListed) {
                changeListener.enabled = false
            } else {
                for (var row = topLeft.row; row <= bottomRight.row; ++row)
                    view._changedRows[row] = true
            }
            Qt.callLater(view._refreshChangedRows)
        }
    }
    Connections {
        target: table.model ? table.model : null
        function onUpdateRowDataCompleted() {
            changeListener.enabled = true
        }
    }

    // A change of the filters shows other rows: back to the top at the table's width.
    Connections {
        target: EffectManager.filterDeviceModel
        function onDataChanged() {
            Qt.callLater(view.resetView)
        }
    }
    Connections {
        target: EffectManager.filterTypeModel
        function onDataChanged() {
            Qt.callLater(view.resetView)
        }
    }

    // Shown again: the rows that changed meanwhile are brought up to date.
    onLiveChanged: {
        if (live)
            _refreshChangedRows()
    }

    KeptModel {
        id: keptModel
        view: table
        model: EffectManager.effectFilteredByDeviceAndTypeTableProxyModel
        live: view.live
    }

    // A new language: the model is assigned again so that every cell is translated.
    Connections {
        target: Translator
        function onTranslatorChanged() {
            var model = table.model
            table.model = null
            table.model = model
            view.resetView()
        }
    }

    Label {
        objectName: "effectsTableEmpty"
        anchors.centerIn: parent
        visible: table.rows === 0
        text: qsTr("No data to display, check filters") + Translator.emptyString
        font.pixelSize: 24
    }
}
