import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0
import QuitGuard 1.0
import Translator 1.0

// Shown while a request to end the program waits for the pedal operation
// under way, and then for the user to close what it left on screen: it
// stands above the progress windows, which stay modal.
Popup {
    id: note

    x: (parent.width - width) / 2
    y: 12
    z: 100
    width: Math.min(520, parent.width - 24)
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    padding: 10

    background: Rectangle {
        color: AppColors.primary
        radius: 2
    }

    contentItem: Label {
        id: noteText
        objectName: "closingNoteMessage"
        text: (QuitGuard.busy ? qsTr("The program will close when the operation with the pedal has ended. Do not disconnect the pedal until then.")
                              : qsTr("The program will close when you have closed this message."))
              + Translator.emptyString
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: AppColors.onPrimary
    }
}
