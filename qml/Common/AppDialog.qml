pragma Singleton
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.impl 2.12
import QtQuick.Layouts 1.15
import AppColors 1.0
import Translator 1.0

// The one message and question dialog. A caller sets the fields, enables its
// own answer listener (if it needs the answer) and opens it.
DialogFrame {
    id: dialog
    objectName: "appDialog"

    enum Icon { Information = 0, Error = 1, Question = 2 }
    enum Button { Ok = 1, Yes = 2, No = 4, Save = 8, DontSave = 16, Cancel = 32 }
    enum Answer { Ok = 0, Yes = 1, No = 2, Save = 3, DontSave = 4, Cancel = 5 }

    property int icon: 0 // Information
    property int buttons: 1 // Ok
    // The title of this opening only; without one the icon's title shows. It
    // is cleared when the dialog closes, so it never carries over to the next.
    property string titleText: ""
    property string message: ""
    // File dialogs of the program that are open now (each counts itself in
    // here), for whoever must not come in while the user answers one.
    property int fileDialogsOpen: 0

    signal sendAnswer(int answer)

    readonly property var _iconTitles: [qsTr("Information") + Translator.emptyString,
        qsTr("Error") + Translator.emptyString, qsTr("Question") + Translator.emptyString]
    readonly property var _iconSources: ["qrc:/icons/info_48.png", "qrc:/icons/error_48.png",
        "qrc:/icons/question_48.png"]
    readonly property var _buttonRows: [
        { flag: 1, text: qsTr("Ok") + Translator.emptyString, answer: 0, name: "Ok" },
        { flag: 2, text: qsTr("Yes") + Translator.emptyString, answer: 1, name: "Yes" },
        { flag: 4, text: qsTr("No") + Translator.emptyString, answer: 2, name: "No" },
        { flag: 8, text: qsTr("Save") + Translator.emptyString, answer: 3, name: "Save" },
        { flag: 16, text: qsTr("Don't Save") + Translator.emptyString, answer: 4, name: "DontSave" },
        { flag: 32, text: qsTr("Cancel") + Translator.emptyString, answer: 5, name: "Cancel" }]

    title: titleText !== "" ? titleText : (_iconTitles[icon] !== undefined ? _iconTitles[icon] : _iconTitles[0])
    width: 420
    // The message area, the button row 8 pixels above the bottom and the frame.
    height: titleArea.height + Math.max(80, messageLabel.implicitHeight + 8) + 28 + 8 + 2

    onClosed: titleText = ""
    // Escape rejects the dialog, which answers Cancel.
    onRejected: sendAnswer(5)

    function _answer(answer) {
        close()
        sendAnswer(answer)
    }

    Item {
        id: iconArea
        x: 0
        y: 0
        width: 72
        height: Math.max(80, messageLabel.implicitHeight + 8)

        ColorImage {
            objectName: "appDialogIcon"
            anchors.centerIn: parent
            width: 48
            height: 48
            source: dialog._iconSources[dialog.icon] !== undefined ? dialog._iconSources[dialog.icon] : ""
            color: dialog.icon === 1 ? AppColors.error : AppColors.primary
        }
    }

    Label {
        id: messageLabel
        objectName: "appDialogMessage"
        x: iconArea.width
        width: parent.width - 2 * iconArea.width
        anchors.verticalCenter: iconArea.verticalCenter
        text: dialog.message
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: 16
        color: AppColors.onBackground
    }

    RowLayout {
        objectName: "appDialogButtons"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        height: 28
        spacing: 8

        Item { Layout.fillWidth: true }
        Repeater {
            model: dialog._buttonRows
            ButtonDialog {
                objectName: "appDialogButton" + modelData.name
                visible: (dialog.buttons & modelData.flag) !== 0
                text: modelData.text
                Layout.preferredWidth: Math.max(50, Math.min(120, implicitWidth))
                Layout.preferredHeight: 28
                onReleased: dialog._answer(modelData.answer)
            }
        }
        Item { Layout.fillWidth: true }
    }
}
