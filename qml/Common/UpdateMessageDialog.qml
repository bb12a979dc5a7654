pragma Singleton
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppColors 1.0
import AppDialog 1.0
import AppGlobalVaribles 1.0
import Translator 1.0
import "functions.js" as Functions

// Offers a new program version with its release notes.
DialogFrame {
    id: dialog
    objectName: "updateMessageDialog"

    enum Answer { Update = 0, Cancel = 1, Skip = 2 }

    property string titleText: qsTr("Question") + Translator.emptyString
    property string message: ""

    signal sendAnswer(int answer)

    // Fixed at each opening: the notes area shows only when there are notes.
    property bool _withNotes: false

    title: titleText
    width: _withNotes ? 640 : 420
    height: _withNotes ? 480 : 170
    defaultButton: updateButton

    onAboutToShow: _withNotes = AppGlobalVaribles.releaseNotes !== ""
    // Asked through AppDialog.ask, which hands the answer to its asker.
    onRejected: AppDialog.deliver(_takeRequest(), 1, dialog)

    function _answer(answer) {
        var request = _takeRequest()
        close()
        AppDialog.deliver(request, answer, dialog)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        Label {
            objectName: "updateMessageDialogMessage"
            Layout.fillWidth: true
            text: dialog.message
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 16
            font.bold: true
            color: AppColors.onBackground
        }

        ScrollView {
            objectName: "updateMessageDialogNotesArea"
            visible: dialog._withNotes
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            TextArea {
                objectName: "updateMessageDialogNotes"
                readOnly: true
                wrapMode: Text.Wrap
                text: AppGlobalVaribles.releaseNotes
                textFormat: TextEdit.PlainText
                color: AppColors.onBackground
            }
        }

        Item {
            visible: !dialog._withNotes
            Layout.fillHeight: true
        }

        HyperLink {
            objectName: "updateMessageDialogLink"
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            horizontalAlignment: Text.AlignHCenter
            title: qsTr("More details on the website") + Translator.emptyString
            url: Functions.downloadPageUrl()
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8

            ButtonDialog {
                id: updateButton
                objectName: "updateMessageDialogUpdate"
                text: qsTr("Update") + Translator.emptyString
                Layout.preferredWidth: 120
                onReleased: dialog._answer(0)
            }
            ButtonDialog {
                objectName: "updateMessageDialogSkip"
                text: qsTr("Skip") + Translator.emptyString
                Layout.preferredWidth: 120
                onReleased: dialog._answer(2)
            }
            ButtonDialog {
                objectName: "updateMessageDialogCancel"
                text: qsTr("Cancel") + Translator.emptyString
                Layout.preferredWidth: 120
                onReleased: dialog._answer(1)
            }
        }
    }
}
