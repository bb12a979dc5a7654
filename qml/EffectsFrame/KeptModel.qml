import QtQuick 2.15
import QtQml 2.15
import FollowingModel 1.0

// The model of an effects view that is kept while another view is shown
// (`live` false). Meanwhile the view keeps the rows it had, so that a
// switch of generation makes nothing unseen; once rows are about to come or
// go in `watched`, it lets its delegates go rather than make or destroy them
// unseen. While live the view shows `model` through `following`: another
// model (the other generation's) changes only what differs between the two,
// and the view keeps the delegates of the rows both have.
Item {
    id: kept

    // The item whose `model` is kept and the model it shows while live.
    property Item view
    property var model
    // The model whose rows let the delegates go: `model` unless told otherwise.
    property QtObject watched: model
    property bool live: true
    // What the view is given: it shows `model` while live.
    readonly property alias following: following

    property QtObject _watching: null

    FollowingModel {
        id: following
    }

    // The source first: the view takes the model's roles when it is given it.
    function _follow() {
        if (!live || view === null)
            return
        following.source = model
        if (view.model !== following)
            view.model = following
    }

    function _letGo() {
        _watching = null
        view.model = null
    }

    onLiveChanged: {
        _watching = live ? null : watched
        _follow()
    }
    onModelChanged: _follow()
    onViewChanged: _follow()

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
