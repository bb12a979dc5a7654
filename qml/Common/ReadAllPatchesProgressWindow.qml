pragma Singleton
import QtQuick 2.15
import Translator 1.0

ProgressWindow {
    objectName: "readAllPatchesProgressWindow"
    title: qsTr("Read patches progress") + Translator.emptyString
    height: 140
    messageCentred: false
}
