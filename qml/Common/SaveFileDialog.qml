import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Qt.labs.folderlistmodel 2.12
import AppColors 1.0
import FileDialogSupport 1.0
import Translator 1.0
import "saveFunctions.js" as SaveFunctions

// The save dialog where the platform gives none: the folder shown with its
// subfolders and the files of the chosen filter, and a field for the file's
// name. Enter saves into the folder shown; an existing file is replaced only
// once the user says so. It has the members of Qt Quick's FileDialog that
// AppFileDialog uses.
DialogFrame {
    id: dialog
    objectName: "saveDialog"

    property url folder
    property var nameFilters: []
    property string defaultSuffix: ""
    property bool selectExisting: false
    property bool selectFolder: false
    // The name the field offers when the dialog opens.
    property string fileName: ""
    property url fileUrl

    // The folder the list shows, from `folder` at each opening.
    property url shownFolder
    readonly property alias nameField: nameField
    readonly property alias replaceQuestion: replaceQuestion

    parent: Overlay.overlay
    defaultButton: saveButton
    width: Math.min(640, parent ? parent.width - 40 : 640)
    height: Math.min(460, parent ? parent.height - 40 : 460)

    // The patterns of a filter text such as "Lists (*.kvx *.lst)".
    function _patterns(filter) {
        var found = /\(([^)]*)\)/.exec(String(filter))
        return found ? found[1].split(/[\s,]+/).filter(function (p) { return p !== "" }) : ["*"]
    }

    readonly property var _chosenPatterns: _patterns(nameFilters.length > 0 ? nameFilters[filterBox.currentIndex] : "")

    function _matchesFilter(name) {
        return _chosenPatterns.some(function (pattern) {
            var text = pattern.replace(/[.+^${}()|[\]\\]/g, "\\$&").replace(/\*/g, ".*").replace(/\?/g, ".")
            return new RegExp("^" + text + "$").test(name)
        })
    }

    // The file a typed name stands for: in the folder shown, with the
    // default suffix where the name matches no pattern of the filter.
    function _target(name) {
        name = name.trim()
        if (name === "")
            return ""
        if (defaultSuffix !== "" && !_matchesFilter(name.split("/").pop()))
            name += "." + defaultSuffix
        return FileDialogSupport.resolve(shownFolder, name)
    }

    function _enter(url) {
        shownFolder = url
        list.currentIndex = -1
    }

    function _offerName(name) {
        nameField.text = name
        // The part before the suffix is selected, for typing over it.
        var dot = name.lastIndexOf(".")
        nameField.select(0, dot > 0 ? dot : name.length)
        nameField.forceActiveFocus()
    }

    // Save, Enter in the name field or a double click on a file.
    function save() {
        var target = _target(nameField.text)
        if (target === "")
            return
        var kind = FileDialogSupport.kindOf(target)
        if (kind === "folder") {
            _enter(target)
            nameField.text = ""
        } else if (kind === "file") {
            replaceQuestion.target = target
            replaceQuestion.name = SaveFunctions.fileName(target)
            replaceQuestion.open()
        } else {
            _finish(target)
        }
    }

    function _finish(target) {
        fileUrl = target
        accept()
    }

    onAboutToShow: {
        shownFolder = folder
        list.currentIndex = -1
        replaceQuestion.target = ""
    }
    onOpened: _offerName(fileName)

    FolderListModel {
        id: folderModel
        folder: dialog.shownFolder
        nameFilters: dialog._chosenPatterns
        showDirsFirst: true
        showDotAndDotDot: false
        sortCaseSensitive: false
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            ButtonDialog {
                objectName: "saveDialogUpButton"
                text: qsTr("Up") + Translator.emptyString
                enabled: String(folderModel.parentFolder) !== ""
                onClicked: dialog._enter(folderModel.parentFolder)
            }
            Label {
                objectName: "saveDialogFolder"
                Layout.fillWidth: true
                text: FileDialogSupport.pathOf(dialog.shownFolder)
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font.pixelSize: 14
                color: AppColors.onBackground
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: AppColors.surface
            border.color: AppColors.onSecondaryInactive

            ListView {
                id: list
                objectName: "saveDialogList"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                model: folderModel
                currentIndex: -1
                ScrollBar.vertical: ScrollBar {}

                delegate: ItemDelegate {
                    id: entry
                    objectName: "saveDialogEntry_" + fileName
                    width: list.width
                    height: 28
                    highlighted: ListView.isCurrentItem
                    // A folder ends in the separator, as paths write it.
                    text: fileIsDir ? fileName + "/" : fileName
                    font.pixelSize: 14
                    font.bold: fileIsDir
                    contentItem: Label {
                        text: entry.text
                        textFormat: Text.PlainText
                        font: entry.font
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: {
                        list.currentIndex = index
                        if (!fileIsDir)
                            dialog._offerName(fileName)
                    }
                    onDoubleClicked: {
                        if (fileIsDir) {
                            dialog._enter(FileDialogSupport.resolve(dialog.shownFolder, fileName))
                        } else {
                            dialog._offerName(fileName)
                            dialog.save()
                        }
                    }
                }
            }
        }

        GridLayout {
            columns: 2
            columnSpacing: 8
            rowSpacing: 8
            Layout.fillWidth: true

            Label {
                text: qsTr("Name:") + Translator.emptyString
                font.pixelSize: 14
                color: AppColors.onBackground
            }
            TextField {
                id: nameField
                objectName: "saveDialogName"
                Layout.fillWidth: true
                selectByMouse: true
                font.pixelSize: 14
                // Enter goes on to the dialog, which saves.
            }

            Label {
                text: qsTr("Type:") + Translator.emptyString
                font.pixelSize: 14
                color: AppColors.onBackground
            }
            ComboBox {
                id: filterBox
                objectName: "saveDialogFilter"
                Layout.fillWidth: true
                model: dialog.nameFilters
                font.pixelSize: 14
            }
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            Item {
                Layout.fillWidth: true
            }
            ButtonDialog {
                id: saveButton
                objectName: "saveDialogSaveButton"
                text: qsTr("Save") + Translator.emptyString
                Layout.preferredWidth: 120
                enabled: nameField.text.trim() !== ""
                onClicked: dialog.save()
            }
            ButtonDialog {
                objectName: "saveDialogCancelButton"
                text: qsTr("Cancel") + Translator.emptyString
                Layout.preferredWidth: 120
                onClicked: dialog.reject()
            }
        }
    }

    // Asked before a file is written over; "Cancel" goes back to the name.
    DialogFrame {
        id: replaceQuestion
        objectName: "saveDialogReplaceQuestion"

        property url target
        property string name: ""

        parent: Overlay.overlay
        width: 420
        height: titleArea.height + questionText.implicitHeight + 28 + 40
        title: qsTr("Replace file") + Translator.emptyString
        defaultButton: replaceButton

        onAccepted: dialog._finish(target)
        onRejected: dialog._offerName(nameField.text)

        Label {
            id: questionText
            objectName: "saveDialogReplaceMessage"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 12
            text: qsTr("A file named \"%1\" already exists. Replace it?").arg(replaceQuestion.name)
                  + Translator.emptyString
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 16
            color: AppColors.onBackground
        }

        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 8
            spacing: 8

            Item {
                Layout.fillWidth: true
            }
            ButtonDialog {
                id: replaceButton
                objectName: "saveDialogReplaceButton"
                text: qsTr("Replace") + Translator.emptyString
                Layout.preferredWidth: 120
                Layout.preferredHeight: 28
                onClicked: replaceQuestion.accept()
            }
            ButtonDialog {
                objectName: "saveDialogKeepButton"
                text: qsTr("Cancel") + Translator.emptyString
                Layout.preferredWidth: 120
                Layout.preferredHeight: 28
                onClicked: replaceQuestion.reject()
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }
}
