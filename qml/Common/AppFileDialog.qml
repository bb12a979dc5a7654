import QtQuick 2.15
import "dialogCount.js" as DialogCount

// The platform's file or folder dialog (the QML one where the platform has
// none), made when first opened. Callers read `fileUrl` in onAccepted; for a
// folder it is the folder. Tests answer it as the user would, with
// acceptWith(url) or reject().
Item {
    id: wrapper

    property string title: ""
    property url folder
    property var nameFilters: []
    property string defaultSuffix: ""
    property bool selectExisting: true
    property bool selectFolder: false
    readonly property bool isOpen: loader.item !== null && loader.item.visible
    // Counted where the program looks before it comes in with a question of its own.
    onIsOpenChanged: {
        if (isOpen)
            DialogCount.opened()
        else
            DialogCount.closed()
    }
    Component.onDestruction: {
        if (isOpen)
            DialogCount.closed()
    }
    property url fileUrl

    signal accepted()
    signal rejected()

    // Set by the answer, so that a dialog closed by a test is not reported twice.
    property bool _answered: false

    function open() {
        _answered = false
        loader.active = true
        loader.item.open()
    }

    function close() {
        if (loader.item)
            loader.item.close()
    }

    function acceptWith(url) {
        _answered = true
        close()
        fileUrl = url
        accepted()
    }

    function reject() {
        _answered = true
        close()
        rejected()
    }

    function _dialogAccepted() {
        if (_answered)
            return
        _answered = true
        fileUrl = loader.item.fileUrl
        accepted()
    }

    function _dialogRejected() {
        if (_answered)
            return
        _answered = true
        rejected()
    }

    visible: false

    Loader {
        id: loader
        active: false
        source: "PlatformFileDialog.qml"
        onLoaded: {
            item.title = Qt.binding(function () { return wrapper.title })
            item.folder = Qt.binding(function () { return wrapper.folder })
            item.nameFilters = Qt.binding(function () { return wrapper.nameFilters })
            item.defaultSuffix = Qt.binding(function () { return wrapper.defaultSuffix })
            item.selectExisting = Qt.binding(function () { return wrapper.selectExisting })
            item.selectFolder = Qt.binding(function () { return wrapper.selectFolder })
            item.accepted.connect(wrapper._dialogAccepted)
            item.rejected.connect(wrapper._dialogRejected)
        }
    }
}
