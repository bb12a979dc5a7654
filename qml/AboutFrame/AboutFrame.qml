import QtQuick 2.15

// The about frame: the program, a manual update check, contacts and libraries.
Item {
    // An update check has run since the frame was last entered.
    property bool isUpdateHasChecked: false
}
