import QtQuick 2.15

// The cards of one type group in rows of equal cells: as many columns as
// cells of the minimum width fit, each card widened to share the row.
//
// While the group is far from the part of the list on screen (`live` false)
// its cards rest on an empty row instead of their effect, so that changes of
// every effect at once (choosing all) do not redraw cards nobody sees. They
// take up their effects again before they come into view.
Item {
    id: layout

    property alias model: repeater.model
    property real effectScale: 1
    property EffectCardColors colors
    property bool live: true
    readonly property alias count: repeater.count

    // What a resting card shows: nothing, and nothing it could be asked to change.
    QtObject {
        id: restingRow
        readonly property string name: ""
        readonly property string type: ""
        readonly property bool checked: false
        readonly property bool locked: false
        readonly property bool available: true
        readonly property int action: 0
        readonly property string iconFile: ""
        readonly property string iconFileUrl: ""
        readonly property bool isFromResource: true
        readonly property string currentEffectFileName: ""
        readonly property string currentEffectFileVersion: ""
        readonly property int currentEffectFilePageSize: 0
        readonly property string versionInDevice: ""
        readonly property int pageSizeInDevice: 0
        readonly property bool versionUpdateAvailable: false
        readonly property bool smallSizeUpdateAvailable: false
        readonly property bool skipVersionUpdate: false
        readonly property bool skipSmallSizeUpdate: false
    }

    readonly property int spacing: 12
    readonly property int minimumCellWidth: Math.floor(90 + 128 * effectScale)
    readonly property int cellHeight: Math.floor(40 + 96 * effectScale)
    readonly property int columns: Math.max(1, Math.floor((width + spacing) / (minimumCellWidth + spacing)))
    readonly property real cellWidth: Math.max(minimumCellWidth, Math.min((width - (columns - 1) * spacing) / columns,
                                               Math.floor((width - (columns - 1) * spacing) / columns) + 1))
    readonly property int rows: Math.ceil(count / columns)

    implicitHeight: rows > 0 ? rows * cellHeight + (rows - 1) * spacing : 0

    Repeater {
        id: repeater
        EffectCard {
            x: (index % layout.columns) * (layout.cellWidth + layout.spacing)
            y: Math.floor(index / layout.columns) * (layout.cellHeight + layout.spacing)
            width: layout.cellWidth
            height: layout.cellHeight
            row: layout.live ? model : restingRow
            effectScale: layout.effectScale
            colors: layout.colors
        }
    }
}
