pragma Singleton
import QtQuick 2.15
import Translator 1.0

ProgressWindow {
    objectName: "readProgressWindow"
    title: qsTr("Import progress") + Translator.emptyString
    height: 140
    messageCentred: false
}
