import QtQuick 2.15
import QtQuick.Dialogs 1.3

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
    property url fileUrl

    signal accepted()
    signal rejected()

    // Set by the answer, so that a dialog closed by the test is not reported twice.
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

    visible: false

    Loader {
        id: loader
        active: false
        sourceComponent: FileDialog {
            title: wrapper.title
            folder: wrapper.folder
            nameFilters: wrapper.nameFilters
            defaultSuffix: wrapper.defaultSuffix
            selectExisting: wrapper.selectExisting
            selectFolder: wrapper.selectFolder
            selectMultiple: false
            onAccepted: {
                if (wrapper._answered)
                    return
                wrapper._answered = true
                wrapper.fileUrl = fileUrl
                wrapper.accepted()
            }
            onRejected: {
                if (wrapper._answered)
                    return
                wrapper._answered = true
                wrapper.rejected()
            }
        }
    }
}
