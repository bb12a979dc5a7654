import QtQuick 2.15
import FileDialogSupport 1.0
import PedalConnection 1.0
import "fileDialogKind.js" as FileDialogKind

// The platform's file or folder dialog, made when first opened. Where the
// platform has none, a save dialog is the program's own (SaveFileDialog, with
// a field for the name) and the others are Qt Quick's. Callers read `fileUrl`
// in onAccepted; for a folder it is the folder. Tests answer it as the user
// would, with acceptWith(url) or reject().
Item {
    id: wrapper

    property string title: ""
    property url folder
    property var nameFilters: []
    property string defaultSuffix: ""
    property bool selectExisting: true
    property bool selectFolder: false
    // The name a save dialog offers (the program's own; platform dialogs
    // of Qt Quick Dialogs take none).
    property string fileName: ""
    readonly property bool isSaveDialog: !selectExisting && !selectFolder
    readonly property bool isOpen: loader.item !== null && loader.item.visible
    // Counted where the program looks before it comes in with a question of its own.
    onIsOpenChanged: {
        if (isOpen)
            PedalConnection.dialogOpened()
        else
            PedalConnection.dialogClosed()
    }
    Component.onDestruction: {
        if (isOpen)
            PedalConnection.dialogClosed()
    }
    property url fileUrl

    signal accepted()
    signal rejected()

    // Set by the answer, so that a dialog closed by a test is not reported twice.
    property bool _answered: false

    function open() {
        _answered = false
        _load()
        loader.item.open()
    }

    // Whether the platform has dialogs is known once the first of Qt Quick's
    // dialogs exists; a save dialog that finds none takes the program's own.
    function _load() {
        if (loader.item)
            return
        if (isSaveDialog && FileDialogKind.platformDialogs === false) {
            loader.source = "SaveFileDialog.qml"
            return
        }
        loader.source = "PlatformFileDialog.qml"
        FileDialogKind.platformDialogs = FileDialogSupport.isPlatformDialog(loader.item)
        if (isSaveDialog && !FileDialogKind.platformDialogs)
            loader.source = "SaveFileDialog.qml"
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
        onLoaded: {
            item.title = Qt.binding(function () { return wrapper.title })
            item.folder = Qt.binding(function () { return wrapper.folder })
            item.nameFilters = Qt.binding(function () { return wrapper.nameFilters })
            item.defaultSuffix = Qt.binding(function () { return wrapper.defaultSuffix })
            item.selectExisting = Qt.binding(function () { return wrapper.selectExisting })
            item.selectFolder = Qt.binding(function () { return wrapper.selectFolder })
            if (item.fileName !== undefined)
                item.fileName = Qt.binding(function () { return wrapper.fileName })
            item.accepted.connect(wrapper._dialogAccepted)
            item.rejected.connect(wrapper._dialogRejected)
        }
    }
}
