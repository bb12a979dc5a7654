pragma Singleton
import QtQuick 2.15
import Translator 1.0

ProgressWindow {
    objectName: "writeProgressWindow"
    title: qsTr("Write progress") + Translator.emptyString
    height: 150
    messageCentred: true
}
