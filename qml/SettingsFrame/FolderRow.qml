import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppGlobalVaribles 1.0
import EffectManager 1.0
import Translator 1.0
import "../Common"

// A folder setting: its local path (or "Folder not selected"), the whole
// path as a tool tip, and "..." to choose another folder. The owner stores
// the folder that `chosen` reports.
RowLayout {
    id: row

    // The setting: a folder URL, or empty.
    property string folderUrl: ""
    // The whole row's width at the most; the label takes what the button leaves.
    property real maximumRowWidth: 200
    readonly property string localPath: folderUrl === "" ? "" : EffectManager.getFullFileNameFromUrl(folderUrl)

    signal chosen(string url)

    spacing: 8

    Label {
        id: pathLabel
        objectName: row.objectName + "Label"
        Layout.maximumWidth: Math.max(0, row.maximumRowWidth - row.spacing - chooseButton.width)
        text: row.localPath !== "" ? row.localPath : qsTr("Folder not selected") + Translator.emptyString
        textFormat: Text.PlainText
        // Cut in the middle: the start of the path and the folder's own name stay.
        elide: Text.ElideMiddle

        ToolTip.visible: pathMouse.containsMouse && row.localPath !== ""
        ToolTip.text: row.localPath
        ToolTip.delay: AppGlobalVaribles.toolTipDelay
        ToolTip.timeout: AppGlobalVaribles.toolTipTimeout

        MouseArea {
            id: pathMouse
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
        }
    }

    Button {
        id: chooseButton
        objectName: row.objectName + "Button"
        text: "..."
        onClicked: {
            folderDialog.folder = EffectManager.checkFolderExist(row.localPath)
            folderDialog.open()
        }
    }

    AppFileDialog {
        id: folderDialog
        objectName: row.objectName + "Dialog"
        selectFolder: true
        onAccepted: row.chosen(String(fileUrl))
    }
}
