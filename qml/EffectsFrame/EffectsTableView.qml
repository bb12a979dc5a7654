import QtQuick 2.15
import QtQuick.Controls 2.15
import Qt.labs.qmlmodels 1.0
import AppGlobalVaribles 1.0
import AppSettings 1.0
import EffectManager 1.0
import Translator 1.0
import "TableDelegates"
import "effectState.js" as EffectState
import "../Common/functions.js" as Functions

// The effects that pass the filters as a table, one row per effect. While
// another view is shown (`live` false) it keeps its model and redraws no
// rows; it brings them up to date once it is shown again.
//
// The table is one Tab stop with a current row, which Up, Down, Home, End,
// Page Up and Page Down move; the table shows it. The table makes cells for
// the rows on screen only, and reuses them: the current row is a number,
// and its frame stands over whichever cells show that row now.
Item {
    id: view

    readonly property real tableScale: AppSettings.tableScale
    readonly property alias table: table
    // The item that takes the keyboard focus.
    readonly property alias focusItem: table
    property bool live: true

    property int currentRow: 0
    // The cell of the select column of each row that has cells now.
    property var _rowCells: ({})
    // The current row's cell of the select column, while the row has cells.
    property Item _currentCell: null

    // Shown again: from its first row, as when it was made.
    function showFromStart() {
        table.contentY = 0
        currentRow = 0
        resetView()
    }

    // From the cells of the select column: the row a cell shows now (-1: none).
    function noteRowCell(cell, oldRow, row) {
        if (oldRow >= 0 && _rowCells[oldRow] === cell)
            delete _rowCells[oldRow]
        if (row >= 0)
            _rowCells[row] = cell
        if (oldRow === currentRow || row === currentRow)
            _findCurrentCell()
    }

    function _cellOf(row) {
        var cell = _rowCells[row]
        return cell !== undefined && cell.rowNumber === row ? cell : null
    }

    function _findCurrentCell() {
        _currentCell = _cellOf(currentRow)
    }

    // The rows with cells now: the first and the last, and where they stand.
    function _loadedRows() {
        var first = -1
        var last = -1
        for (var key in _rowCells) {
            var row = Number(key)
            if (_cellOf(row) === null)
                continue
            first = first < 0 ? row : Math.min(first, row)
            last = Math.max(last, row)
        }
        if (first < 0)
            return null
        var top = _rowCells[first].y
        var bottom = _rowCells[last].y + _rowCells[last].height
        return { first: first, last: last, top: top, bottom: bottom, rowHeight: (bottom - top) / (last - first + 1) }
    }

    // Scrolls the table to show the row. A row without cells stands where
    // the rows with cells say it should; the table makes its cells there and
    // the row is then shown exactly.
    function showRow(row) {
        for (var attempt = 0; attempt < 8; ++attempt) {
            var cell = _cellOf(row)
            if (cell !== null) {
                table.contentY = Functions.scrolledTo(table.contentY, table.height, table.originY, table.contentHeight,
                                                      cell.y, cell.height)
                return
            }
            var rows = _loadedRows()
            if (rows === null)
                return
            var top = row > rows.last ? rows.bottom + (row - rows.last - 1) * rows.rowHeight - table.height + rows.rowHeight
                                      : rows.top - (rows.first - row) * rows.rowHeight
            table.contentY = Math.max(table.originY, Math.min(top, table.originY + table.contentHeight - table.height))
            table.forceLayout()
        }
    }

    function _move(event) {
        var count = table.rows
        if (count === 0 || event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.ShiftModifier))
            return false
        var rows = _loadedRows()
        var page = rows ? Math.max(1, rows.last - rows.first - 1) : 1
        var row = currentRow
        switch (event.key) {
        case Qt.Key_Up:
            row -= 1
            break
        case Qt.Key_Down:
            row += 1
            break
        case Qt.Key_PageUp:
            row -= page
            break
        case Qt.Key_PageDown:
            row += page
            break
        case Qt.Key_Home:
            row = 0
            break
        case Qt.Key_End:
            row = count - 1
            break
        default:
            return false
        }
        currentRow = Math.max(0, Math.min(count - 1, row))
        showRow(currentRow)
        return true
    }

    function _rowToolTip(cell) {
        var lines = []
        var state = EffectState.stateToolTip(EffectState.stateIcon(cell.action, cell.checked, cell.available,
                                                                   AppGlobalVaribles.isNormalMode,
                                                                   AppGlobalVaribles.isDeviceConnected),
                                             AppGlobalVaribles.isNormalMode)
        if (state !== "")
            lines.push(state)
        if (!cell.available)
            lines.push(EffectState.unavailableToolTip())
        return lines.join("\n")
    }

    onCurrentRowChanged: _findCurrentCell()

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
        activeFocusOnTab: true
        Keys.onPressed: event.accepted = viewFocus.act(event) || view._move(event)
        // Entered with Tab: the current row shows, wherever the table was scrolled to.
        onActiveFocusChanged: {
            if (activeFocus)
                view.showRow(view.currentRow)
        }
        // Without rows (filters off, a new language) the current row waits for them.
        onRowsChanged: {
            if (rows > 0)
                view.currentRow = Math.min(view.currentRow, rows - 1)
        }

        // A click makes its row the current one.
        function chooseByMouse(row) {
            view.currentRow = row
            viewFocus.takeFocusByMouse()
        }

        delegate: DelegateChooser {
            DelegateChoice {
                column: 0
                TableSelectDelegate {
                    objectName: "tableCell_" + row + "_0"
                    cell: model
                    rowNumber: row
                    shownRows: view._shownRows
                    rowCells: view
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

        // The current row across its cells, for its frame.
        Item {
            id: currentRowBox
            parent: table.contentItem
            visible: view._currentCell !== null
            y: view._currentCell ? view._currentCell.y : 0
            width: table._widths.reduce(function (sum, width) { return sum + width }, 0)
                   + (table._widths.length - 1) * table.columnSpacing
            height: view._currentCell ? view._currentCell.height : 0
        }
    }

    EffectsViewFocus {
        id: viewFocus
        view: table
        control: view._currentCell ? currentRowBox : null
        effect: view._currentCell ? view._currentCell.cell : null
        withDescription: false
        itemKey: view.currentRow
        itemToolTip: viewFocus.visible ? view._rowToolTip(view._currentCell.cell) : ""
        onBringIntoView: view.showRow(view.currentRow)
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
        // The rows are the table proxy's, which redraws them.
        var model = table.model ? keptModel.following.source : null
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
            // Whole rows (another generation's): each of their cells follows already.
            if (topLeft.column === 0 && bottomRight.column === table.columns - 1)
                return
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
        target: table.model ? keptModel.following.source : null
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
