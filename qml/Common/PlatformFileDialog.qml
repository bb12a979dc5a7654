import QtQuick 2.15
import QtQuick.Dialogs 1.3

// The dialog behind AppFileDialog, in a file of its own so that the dialogs
// module loads only when a dialog is first opened.
FileDialog {
    selectMultiple: false
}
