pragma Singleton
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.impl 2.12
import QtQuick.Layouts 1.15
import AppColors 1.0
import PedalConnection 1.0
import QuitGuard 1.0
import ThreadManager 1.0
import Translator 1.0

// The one message and question dialog, and the one way to show a message or
// ask a question: ask(request, answered). Requests are shown one at a time,
// in turn; each answer reaches its own asker only.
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
    // Texts of this opening for some buttons, by name ({Yes: "Replace"}), and
    // the name of the button Enter presses when it is not the first one shown;
    // both are cleared when the dialog closes.
    property var buttonTexts: ({})
    property string defaultButtonName: ""
    // Dialogs of the program open now (shared dialogs, progress windows, file
    // dialogs), as PedalConnection counts them beside the requests waiting for
    // their turn: while either is above 0 the user has something to read or answer.
    readonly property int openDialogs: PedalConnection.openDialogs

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

    // Enter answers with the first button shown (Ok, Yes or Save), or the one named.
    defaultButton: {
        for (var i = 0; i < buttonRepeater.count; ++i)
            if ((buttons & _buttonRows[i].flag) !== 0
                    && (defaultButtonName === "" || defaultButtonName === _buttonRows[i].name))
                return buttonRepeater.itemAt(i)
        return null
    }

    onClosed: {
        titleText = ""
        buttonTexts = {}
        defaultButtonName = ""
    }
    // Escape rejects the dialog, which answers Cancel.
    onRejected: deliver(_takeRequest(), 5, dialog)

    function _answer(answer) {
        var request = _takeRequest()
        close()
        deliver(request, answer, dialog)
    }

    // Requests not shown yet, in their order.
    property var _waiting: []
    // True while an asker handles its answer: a question it asks then
    // continues its own chain and goes before those waiting.
    property bool _answering: false

    // Shows a message or asks a question once no other dialog is open and no
    // operation with the pedal runs, so that a job's result comes before what
    // follows it. `request` holds icon, buttons, titleText and message (the
    // defaults: Information, Ok, the icon's title, no text), and may hold
    // buttonTexts and defaultButton (a button's name); with `dialog` it
    // is shown in that shared dialog instead, whose fields it sets. A request
    // with a `key` is refused while one with the same key is shown or waits;
    // one with `first` goes before those waiting (a job's result, before what
    // was asked while the job ran). `answered(answer)`, if given, is called
    // with this request's answer only. Nothing is shown once the program is
    // ending. False when refused.
    function ask(request, answered) {
        if (request.key !== undefined && _holds(request))
            return false
        return _enqueue({ request: request, answered: answered }, request.first === true)
    }

    // Runs `action` at its turn, as a request would be shown: for a chain of
    // questions that must look at the lists only once it is its turn (a save
    // question asked behind another one would otherwise name a list that the
    // answer to the first has since replaced). Its own questions come first.
    function takeTurn(action) {
        return _enqueue({ run: action }, false)
    }

    function _enqueue(entry, first) {
        if (QuitGuard.ending)
            return false
        if (_answering || first)
            _waiting.unshift(entry)
        else
            _waiting.push(entry)
        PedalConnection.waitingRequests = _waiting.length
        _serve()
        return true
    }

    // An error with the Ok button; `titleText` may be left out.
    function showError(message, titleText, first) {
        return ask({ icon: 1, buttons: 1, titleText: titleText !== undefined ? titleText : "", message: message,
                     first: first === true })
    }

    // Called by the shared dialogs with the answer to the request they showed.
    function deliver(entry, answer, target) {
        target.sendAnswer(answer)
        if (entry !== null && entry.answered !== undefined)
            _asAsker(function () { entry.answered(answer) })
    }

    function _asAsker(action) {
        var outer = _answering
        _answering = true
        try {
            action()
        } finally {
            _answering = outer
        }
    }

    // Tests only: drops the requests not shown yet.
    function dropWaitingRequests() {
        _waiting = []
        PedalConnection.waitingRequests = 0
    }

    function _targetOf(request) {
        return request.dialog !== undefined ? request.dialog : dialog
    }

    // A request with the same key waits, or is shown in the dialog it names.
    function _holds(request) {
        for (var i = 0; i < _waiting.length; ++i)
            if (_waiting[i].request !== undefined && _waiting[i].request.key === request.key)
                return true
        var shown = _targetOf(request)._request
        return _targetOf(request).visible && shown !== null && shown.request.key === request.key
    }

    function _serve() {
        while (_waiting.length > 0 && openDialogs === 0 && !ThreadManager.pedalBusy) {
            if (QuitGuard.ending) {
                dropWaitingRequests()
                return
            }
            var entry = _waiting.shift()
            PedalConnection.waitingRequests = _waiting.length
            if (entry.run !== undefined)
                _asAsker(entry.run)
            else
                _show(entry)
        }
    }

    function _show(entry) {
        var request = entry.request
        var target = _targetOf(request)
        if (target === dialog) {
            icon = request.icon !== undefined ? request.icon : 0
            buttons = request.buttons !== undefined ? request.buttons : 1
            titleText = request.titleText !== undefined ? request.titleText : ""
            message = request.message !== undefined ? request.message : ""
            buttonTexts = request.buttonTexts !== undefined ? request.buttonTexts : {}
            defaultButtonName = request.defaultButton !== undefined ? request.defaultButton : ""
        } else {
            for (var name in request)
                if (name !== "dialog" && name !== "key" && name !== "first")
                    target[name] = request[name]
        }
        target._request = entry
        target._requestOpening = true
        target.open()
    }

    function _serveLater() {
        if (_waiting.length > 0)
            Qt.callLater(_serve)
    }

    onOpenDialogsChanged: {
        if (openDialogs === 0)
            _serveLater()
    }

    Connections {
        target: ThreadManager
        function onPedalBusyChanged() {
            dialog._serveLater()
        }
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
        textFormat: Text.PlainText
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
            id: buttonRepeater
            model: dialog._buttonRows
            ButtonDialog {
                objectName: "appDialogButton" + modelData.name
                visible: (dialog.buttons & modelData.flag) !== 0
                text: dialog.buttonTexts[modelData.name] !== undefined ? dialog.buttonTexts[modelData.name] : modelData.text
                Layout.preferredWidth: Math.max(50, Math.min(120, implicitWidth))
                Layout.preferredHeight: 28
                onReleased: dialog._answer(modelData.answer)
            }
        }
        Item { Layout.fillWidth: true }
    }
}
