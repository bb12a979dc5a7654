.pragma library

// The program's dialogs open now: the shared dialogs and progress windows
// (the dialog frame counts each from its opening to its closing) and the
// file dialogs. AppDialog publishes the count, for whoever must wait until
// the user has dealt with them.

var _open = 0
var _owner = null

function attach(owner) {
    _owner = owner
    _publish()
}

function opened() {
    _open += 1
    _publish()
}

function closed() {
    _open = Math.max(0, _open - 1)
    _publish()
}

function _publish() {
    if (_owner !== null)
        _owner.openDialogs = _open
}
