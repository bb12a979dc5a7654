import QtQuick 2.15
import QtQml 2.15

// The model of an effects view that is kept while another view is shown
// (`live` false). Meanwhile the view keeps the model it had, so that a
// switch of generation makes nothing unseen; once rows are about to come or
// go in `watched`, it lets its delegates go rather than make or destroy them
// unseen. Live again, it takes the current model, making its delegates anew
// where the model is another one.
Item {
    id: kept

    // The item whose `model` is kept and the model it shows while live.
    property Item view
    property var model
    // The model whose rows let the delegates go: `model` unless told otherwise.
    property QtObject watched: model
    property bool live: true

    property QtObject _watching: null

    function _letGo() {
        _watching = null
        view.model = null
    }

    onLiveChanged: _watching = live ? null : watched

    Binding {
        target: kept.view
        property: "model"
        value: kept.model
        when: kept.live
        restoreMode: Binding.RestoreNone
    }

    Connections {
        target: kept._watching
        function onRowsAboutToBeInserted() {
            kept._letGo()
        }
        function onRowsAboutToBeRemoved() {
            kept._letGo()
        }
        function onModelAboutToBeReset() {
            kept._letGo()
        }
        function onLayoutAboutToBeChanged() {
            kept._letGo()
        }
    }
}
