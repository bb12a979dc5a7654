import QtQuick 2.15
import QtQuick.Window 2.15
import AppGlobalVaribles 1.0
import Translator 1.0

// Minimal root window until the main window lands.
Window {
    id: root
    visible: true
    width: 480
    height: 240
    title: AppGlobalVaribles.appName + " " + AppGlobalVaribles.appVersionShort

    Column {
        anchors.centerIn: parent
        spacing: 12
        Text {
            text: AppGlobalVaribles.appName + " " + AppGlobalVaribles.appVersionShort
            font.pixelSize: 20
        }
        Text {
            visible: AppGlobalVaribles.isFatalError
            text: qsTr("Fatal error") + Translator.emptyString + ": " + AppGlobalVaribles.fatalErrorText
            color: "red"
        }
    }
}
