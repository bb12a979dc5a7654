import QtQuick 2.15
import QtQuick.Dialogs 1.3
import QtQuick.Window 2.15

// The dialog behind AppFileDialog, in a file of its own so that the dialogs
// module loads only when a dialog is first opened. The desktop's own dialog
// where a platform theme gives one (on Linux qt5-gtk-platformtheme); else
// Qt Quick's own, which would open at a size too small for its path field
// and list: it opens at a size one can work in, within the screen (it keeps
// a size the user gives it).
FileDialog {
    selectMultiple: false
    width: Math.min(760, Screen.desktopAvailableWidth)
    height: Math.min(520, Screen.desktopAvailableHeight)
}
