import QtQuick 2.15
import QtQml.Models 2.15

// The cards of one type group in rows of equal cells: as many columns as
// cells of the minimum width fit, each card widened to share the row.
//
// The cards are made once `built` is set (a group's height follows its
// effect count before that). While the group is far from the part of the
// list on screen (`live` false) its cards rest (see EffectCard); they follow
// their effects again before they come into view.
Item {
    id: layout

    property var model
    property real effectScale: 1
    property EffectCardColors colors
    property bool live: true
    property bool built: true
    readonly property alias count: counter.count
    // The part of the layout on screen, in its own coordinates: cards made
    // outside it read their icons in the background (see EffectCard).
    property real shownFrom: 0
    property real shownTo: height

    readonly property int spacing: 12
    readonly property int minimumCellWidth: Math.floor(90 + 128 * effectScale)
    readonly property int cellHeight: Math.floor(40 + 96 * effectScale)
    readonly property int columns: Math.max(1, Math.floor((width + spacing) / (minimumCellWidth + spacing)))
    readonly property real cellWidth: Math.max(minimumCellWidth, Math.min((width - (columns - 1) * spacing) / columns,
                                               Math.floor((width - (columns - 1) * spacing) / columns) + 1))
    readonly property int rows: Math.ceil(count / columns)

    implicitHeight: rows > 0 ? rows * cellHeight + (rows - 1) * spacing : 0

    signal cardClicked(int card)
    // A card is about to go (its effects changed): nothing may use it after.
    signal cardRemoved(Item card)

    // Counts the group's effects without making a delegate for any.
    DelegateModel {
        id: counter
        model: layout.model
        delegate: Item {}
    }

    function cardTop(index) {
        return Math.floor(index / columns) * (cellHeight + spacing)
    }

    // The card of the index, or null while the cards are not made.
    function cardAt(index) {
        return cards.itemAt(index)
    }

    Repeater {
        id: cards
        model: layout.built ? layout.model : null
        onItemRemoved: layout.cardRemoved(item)
        EffectCard {
            id: card
            x: (index % layout.columns) * (layout.cellWidth + layout.spacing)
            y: layout.cardTop(index)
            madeAhead: card._making && (layout.cardTop(index) + layout.cellHeight <= layout.shownFrom
                                        || layout.cardTop(index) >= layout.shownTo)
            width: layout.cellWidth
            height: layout.cellHeight
            effect: model
            live: layout.live
            effectScale: layout.effectScale
            colors: layout.colors
            onClicked: layout.cardClicked(index)
        }
    }
}
