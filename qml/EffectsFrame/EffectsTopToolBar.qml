import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppColors 1.0
import AppDialog 1.0
import AppGlobalVaribles 1.0
import AppSettings 1.0
import DeviceManager 1.0
import DeviceModeDialog 1.0
import EffectListOwner 1.0
import EffectManager 1.0
import PedalConnection 1.0
import RadialBar 1.0
import ReadProgressWindow 1.0
import ThreadManager 1.0
import Translator 1.0
import WriteDoubleProgressWindow 1.0
import WriteProgressWindow 1.0
import "../Common"
import "../Common/functions.js" as Functions
import "../Common/jobFunctions.js" as JobFunctions
import "../Common/saveFunctions.js" as SaveFunctions

// Tool bar of the effects frame: list files, import, write and the memory gauge.
Item {
    id: toolBar

    // Memory the chosen effects take, in percent of the pedal's pages, to one
    // decimal; always a finite number.
    property real memoryFill: 0
    // More pages chosen than the pedal has, or effects chosen for a pedal without a page for them.
    property bool memoryExceeded: false
    // Effects chosen while the pedal has no page at all: no percentage exists.
    property bool memoryNoRoom: false
    property bool fileLimitExceeded: false
    // The model's counts as the label shows them, taken with the other figures.
    property int checkedCount: 0
    property int allCount: 0

    property bool _readSupport: false
    property bool _importRunning: false
    property bool _autoImportRunning: false
    property bool _writeRunning: false

    // Six buttons, two separators and the gauge's cell, with the labels on one
    // line each; where the bar is narrower the labels take two lines, then the
    // buttons and separators narrow, and last the labels take their shortest
    // forms. The widths are those of the full texts, whichever form shows.
    readonly property string _memoryText: qsTr("Memory fill: ") + Translator.emptyString
    readonly property string _selectedText: qsTr("Selected: %1 of %2").arg(checkedCount).arg(allCount)
                                            + Translator.emptyString
    // The counts alone ("235 of 235"): the selection text after its lead-in.
    readonly property string _selectedShortText: _selectedText.indexOf(": ") >= 0
                                                 ? _selectedText.substring(_selectedText.indexOf(": ") + 2) : _selectedText
    readonly property string _memoryShortText: qsTr("Memory") + Translator.emptyString
    // Each label's narrowest width on two lines, in its full and short forms.
    readonly property real _memoryTwoLine: _twoLineWidth(_memoryText)
    readonly property real _memoryShortTwoLine: _twoLineWidth(_memoryShortText)
    readonly property real _selectedTwoLine: _twoLineWidth(_selectedText)
    // The counts are one figure: never broken between their words.
    readonly property real _selectedShortWidth: Functions.textWidth(labelMetrics, _selectedShortText)
    readonly property real _fixedNarrowest: 6 * 36 + 2 * _separatorNarrowest + 48 + selectedLabel.leftPadding
    readonly property real _oneLineWidth: 6 * 48 + 2 * 40 + 48 + selectedLabel.leftPadding
                                          + Functions.textWidth(labelMetrics, _memoryText)
                                          + Functions.textWidth(labelMetrics, _selectedText)
    readonly property real _twoLineNarrowest: _fixedNarrowest + _memoryTwoLine + _selectedTwoLine
    readonly property bool _twoLineLabels: width < _oneLineWidth
    readonly property bool _shortLabels: width < _twoLineNarrowest
    implicitWidth: _oneLineWidth
    // What the gauge and the count tell, in words.
    readonly property string _memoryTip: (memoryNoRoom
                                          ? qsTr("The pedal has no free page for the chosen effects: choose fewer effects")
                                          : qsTr("The chosen effects take %1% of the pedal's memory for effects").arg(memoryFill)
                                            + (memoryExceeded ? "\n" + qsTr("That is more than the pedal holds: choose fewer effects") : ""))
                                         + Translator.emptyString
    readonly property string _selectedTip: qsTr("%1 of the catalog's %n effects are chosen", "", allCount).arg(checkedCount)
                                           + (fileLimitExceeded
                                              ? "\n" + qsTr("They need more files than the pedal can hold: choose fewer effects")
                                              : "")
                                           + Translator.emptyString
    // Narrowest with everything shown: the buttons and separators at their
    // narrowest, the labels in their shortest forms.
    readonly property real narrowestWidth: _fixedNarrowest + _memoryShortTwoLine + _selectedShortWidth
    implicitHeight: 48

    component ToolBarButton: ToolButton {
        property string toolTipText: ""
        property color iconColor: AppColors.onSecondary

        display: AbstractButton.IconOnly
        icon.width: 24
        icon.height: 24
        icon.color: iconColor
        // Narrower down to 36 where the bar lacks room (a layout item that
        // does not fill keeps its preferred width).
        Layout.fillWidth: true
        Layout.minimumWidth: 36
        Layout.preferredWidth: 48
        Layout.maximumWidth: 48
        Layout.fillHeight: true
        ToolTip.visible: hovered && toolTipText !== ""
        ToolTip.text: toolTipText
        ToolTip.delay: AppGlobalVaribles.toolTipDelay
        ToolTip.timeout: AppGlobalVaribles.toolTipTimeout
    }

    // Narrower down to 16 where the bar lacks room, as the buttons.
    readonly property real _separatorNarrowest: 16
    component BarSeparator: ToolBarSeparator {
        Layout.fillWidth: true
        Layout.minimumWidth: toolBar._separatorNarrowest
        Layout.maximumWidth: 40
    }

    function _generation() {
        return AppGlobalVaribles.currentEffectGeneration
    }

    // ---------------------------------------------------------------------
    // List files

    function _fileOf(generation) {
        return EffectListOwner.fileOf(generation)
    }

    // A dialog acts on the list it was opened for, also when a pedal of the
    // other generation has connected meanwhile and another list is shown.
    function _openFileDialog(dialog, generation) {
        dialog.openFor(generation === undefined ? _generation() : generation)
    }

    function newList() {
        var generation = _generation()
        if (AppGlobalVaribles.currentEffectListEdited)
            SaveFunctions.clearEffectListWithSaveRequest(function (answer) { toolBar._answerBeforeNew(generation, answer) })
        else
            SaveFunctions.clearEffectList(generation)
    }

    function openList() {
        var generation = _generation()
        if (AppGlobalVaribles.currentEffectListEdited)
            SaveFunctions.openFileWithSaveRequest(function (answer) { toolBar._answerBeforeOpen(generation, answer) })
        else
            _openFileDialog(openDialog)
    }

    function saveList() {
        var generation = _generation()
        var step = EffectListOwner.saveStep(generation)
        if (step === EffectListOwner.AskForName)
            _openFileDialog(saveAsDialog)
        else if (step !== EffectListOwner.NothingToSave)
            SaveFunctions.saveToItsFile(generation, function () {})
    }

    function saveListAs() {
        _openFileDialog(saveAsDialog)
    }

    // Save of the answer "Save" for the generation asked about: as its file,
    // or through `saveAsFirst` without one; `then` follows only a save that succeeded.
    function _saveThen(generation, saveAsFirst, then) {
        if (_fileOf(generation) === "")
            _openFileDialog(saveAsFirst, generation)
        else
            SaveFunctions.saveToItsFile(generation, function (saved) {
                if (saved)
                    then()
            })
    }

    // The save question before New, for the generation it was asked about.
    function _answerBeforeNew(generation, answer) {
        if (answer === AppDialog.Answer.Save)
            _saveThen(generation, saveAsThenClearDialog, function () { SaveFunctions.clearEffectList(generation) })
        else if (answer === AppDialog.Answer.DontSave)
            SaveFunctions.clearEffectList(generation)
    }

    // The save question before Open.
    function _answerBeforeOpen(generation, answer) {
        if (answer === AppDialog.Answer.Save)
            _saveThen(generation, saveAsThenOpenDialog, function () { toolBar._openFileDialog(openDialog, generation) })
        else if (answer === AppDialog.Answer.DontSave)
            _openFileDialog(openDialog, generation)
    }

    ListFileDialog {
        id: openDialog
        objectName: "effectsOpenDialog"
        title: qsTr("Open") + Translator.emptyString
        nameFilters: [qsTr("Pedalvault, effects list (*.kvx *.lst)") + Translator.emptyString]
        onAccepted: SaveFunctions.readFile(fileUrl, generation)
    }

    ListFileDialog {
        id: saveAsDialog
        objectName: "effectsSaveAsDialog"
        title: qsTr("Save as") + Translator.emptyString
        nameFilters: [qsTr("Pedalvault, effects list (*.kvx)") + Translator.emptyString]
        selectExisting: false
        onAccepted: SaveFunctions.saveFile(fileUrl, generation)
    }

    ListFileDialog {
        id: saveAsThenOpenDialog
        objectName: "effectsSaveAsThenOpenDialog"
        title: qsTr("Save as") + Translator.emptyString
        nameFilters: [qsTr("Pedalvault, effects list (*.kvx)") + Translator.emptyString]
        selectExisting: false
        onAccepted: {
            if (SaveFunctions.saveFile(fileUrl, generation))
                toolBar._openFileDialog(openDialog, generation)
        }
    }

    ListFileDialog {
        id: saveAsThenClearDialog
        objectName: "effectsSaveAsThenClearDialog"
        title: qsTr("Save as") + Translator.emptyString
        nameFilters: [qsTr("Pedalvault, effects list (*.kvx)") + Translator.emptyString]
        selectExisting: false
        onAccepted: {
            if (SaveFunctions.saveFile(fileUrl, generation))
                SaveFunctions.clearEffectList(generation)
        }
    }

    // ---------------------------------------------------------------------
    // Pedal jobs

    function _showError(message) {
        AppDialog.showError(message, qsTr("Error") + Translator.emptyString)
    }

    function _deviceState() {
        return { index: AppGlobalVaribles.currentDeviceIndex, connected: AppGlobalVaribles.isDeviceConnected,
                 normalMode: AppGlobalVaribles.isNormalMode }
    }

    // Once the search has stopped: whether the job asked for in `before` is
    // still the one to run. A pedal that connected meanwhile has become the
    // chosen model (its own import follows); one that went away is told by
    // the checks, which run again.
    function _stillWanted(before, checksPass) {
        var now = _deviceState()
        if (now.index === before.index && now.connected === before.connected && now.normalMode === before.normalMode)
            return true
        if (now.index !== before.index)
            return false
        return checksPass() && now.normalMode === before.normalMode
    }

    function _connectedOrTold() {
        if (AppGlobalVaribles.isDeviceConnected)
            return true
        _showError(qsTr("Device not connected") + Translator.emptyString)
        return false
    }

    function _read() {
        if (_importRunning || _writeRunning || ThreadManager.pedalBusy)
            return
        _importRunning = true
        try {
            if (!_connectedOrTold())
                return
            var before = _deviceState()
            var generation = _generation()
            JobFunctions.runPedalJob(readProgressConnection, function () {
                ReadProgressWindow.value = 0
                ReadProgressWindow.message = ""
                ReadProgressWindow.closeEnabled = false
                ReadProgressWindow.open()
            }, function () {
                var result = ""
                EffectListOwner.importStarting(generation)
                try {
                    result = ThreadManager.readInstalledEffects()
                } finally {
                    EffectListOwner.importEnded(generation, result === "ok")
                }
                PedalConnection.importEnded(before.index, result === "ok")
                return result
            }, [ReadProgressWindow], function () {
                return toolBar._stillWanted(before, toolBar._connectedOrTold)
            })
        } finally {
            readProgressConnection.enabled = false
            _importRunning = false
        }
    }

    function _openDeviceModeDialog(fwUpdateMode) {
        WriteProgressWindow.close()
        WriteDoubleProgressWindow.close()
        AppDialog.ask({ dialog: DeviceModeDialog, isFWUpdateMode: fwUpdateMode })
    }

    // The checks before a write, in their order; the first that fails tells
    // the user and ends the write.
    function _writeChecksPass() {
        var model = EffectManager.effectModel
        var normalMode = AppGlobalVaribles.isNormalMode
        _computeFigures()
        if (!_connectedOrTold())
            return false
        // After a failed or declined import the list is no account of the
        // pedal: every figure below would be made up.
        if (normalMode && DeviceManager.currentDeviceReadInstalledEffectsSupport && !PedalConnection.pedalContentsKnown) {
            _showError(qsTr("The pedal's contents are unknown until an import of its effects succeeds. Import them first.")
                       + Translator.emptyString)
            return false
        }
        if (!normalMode && model.checkedEffectsCount === 0) {
            _showError(qsTr("No effect selected") + Translator.emptyString)
            return false
        }
        if (memoryExceeded) {
            _showError(qsTr("Memory size exceeded") + Translator.emptyString)
            return false
        }
        // A pedal list that does not name what the pedal holds is rewritten whatever the choice.
        if (normalMode && model.forUploadEffectsCountOnline === 0 && model.forDeleteEffectsCountOnline === 0
                && model.forUpdateEffectsCountOnline === 0 && !model.pedalListFileNeedsRewrite) {
            // The first letter is the Cyrillic Ie: translations are looked up by this text.
            _showError(qsTr("Еhe list of effects has not been changed") + Translator.emptyString)
            return false
        }
        if (fileLimitExceeded) {
            _showError(qsTr("File limit exceeded") + Translator.emptyString)
            return false
        }
        if (normalMode && !DeviceManager.currentDeviceNormalModeWriteEffectsSupport) {
            _openDeviceModeDialog(true)
            return false
        }
        if (!normalMode && !DeviceManager.currentDeviceFirmwareUpdateModeWriteEffectsSupport) {
            _openDeviceModeDialog(false)
            return false
        }
        return true
    }

    function _openWriteWindow() {
        if (AppGlobalVaribles.isNormalMode) {
            WriteDoubleProgressWindow.valueTop = 0
            WriteDoubleProgressWindow.valueBottom = 0
            WriteDoubleProgressWindow.messageTop = ""
            WriteDoubleProgressWindow.messageBottom = ""
            WriteDoubleProgressWindow.closeEnabled = false
            WriteDoubleProgressWindow.open()
        } else {
            WriteProgressWindow.value = 0
            WriteProgressWindow.message = ""
            WriteProgressWindow.closeEnabled = false
            WriteProgressWindow.open()
        }
    }

    function _write() {
        if (_importRunning || _writeRunning || ThreadManager.pedalBusy)
            return
        _writeRunning = true
        try {
            if (!_writeChecksPass())
                return
            var before = _deviceState()
            JobFunctions.runPedalJob(before.normalMode ? writeDoubleProgressConnection : writeProgressConnection,
                                     _openWriteWindow, function () {
                                         var result = ThreadManager.writeEffects()
                                         PedalConnection.writeEnded(before.index, result === "ok", !before.normalMode)
                                         return result
                                     }, [WriteProgressWindow, WriteDoubleProgressWindow], function () {
                                         return toolBar._stillWanted(before, toolBar._writeChecksPass)
                                     }, function (result) { return toolBar._offerImportAfter(result, before.index) })
        } finally {
            writeProgressConnection.enabled = false
            writeDoubleProgressConnection.enabled = false
            _writeRunning = false
        }
    }

    // A write that found the pedal other than its import left it changed
    // nothing: the import is offered, as the answer Enter gives.
    function _offerImportAfter(result, model) {
        if (!PedalConnection.writeFoundOtherContents(model, result))
            return false
        AppDialog.ask({ icon: AppDialog.Question, buttons: AppDialog.Button.Yes | AppDialog.Button.No, first: true,
                        message: result + "\n\n" + qsTr("Import the pedal's effects now?") + Translator.emptyString },
                      function (answer) {
                          if (answer === AppDialog.Answer.Yes)
                              importChecker.checkSaveAndRun()
                      })
        return true
    }

    Connections {
        id: readProgressConnection
        objectName: "readProgressConnection"
        target: ThreadManager
        enabled: false
        function onReadProgressSignal(message, completionPercent) {
            ReadProgressWindow.message = message
            ReadProgressWindow.value = completionPercent
            if (completionPercent >= 1)
                ReadProgressWindow.closeEnabled = true
            if (completionPercent === 100)
                ReadProgressWindow.close()
        }
    }

    Connections {
        id: writeProgressConnection
        objectName: "writeProgressConnection"
        target: ThreadManager
        enabled: false
        function onWriteProgressSignal(message, completionPercent) {
            WriteProgressWindow.message = message
            WriteProgressWindow.value = completionPercent
            if (completionPercent >= 1)
                WriteProgressWindow.closeEnabled = true
        }
    }

    Connections {
        id: writeDoubleProgressConnection
        objectName: "writeDoubleProgressConnection"
        target: ThreadManager
        enabled: false
        function onWriteDoubleProgressSignal(messageTop, completionPercentTop, messageBottom, completionPercentBottom) {
            WriteDoubleProgressWindow.messageTop = messageTop
            WriteDoubleProgressWindow.valueTop = completionPercentTop
            WriteDoubleProgressWindow.messageBottom = messageBottom
            WriteDoubleProgressWindow.valueBottom = completionPercentBottom
            if (completionPercentBottom >= 1)
                WriteDoubleProgressWindow.close()
        }
    }

    // ---------------------------------------------------------------------
    // Automatic import when a pedal connects: PedalConnection decides whether
    // and when; the tool bar asks and imports when it is told to.

    Binding {
        target: PedalConnection
        property: "saveQuestionAsked"
        value: AppSettings.saveEffectListFileAtExitProgram === AppSettings.AskSave
    }

    Connections {
        target: PedalConnection
        function onReplaceQuestionDue(model) {
            toolBar._askBeforeReplacing(model)
        }
        function onImportDue(model) {
            toolBar._beginAutoImport()
        }
        function onNoticeDue(message, first) {
            AppDialog.ask({ message: message, first: first })
        }
    }

    function _askBeforeReplacing(model) {
        var file = AppGlobalVaribles.currentEffectListFile
        var name = file !== "" ? SaveFunctions.fileName(file) : qsTr("untitled") + ".kvx"
        // The answer is for the pedal the question named, whatever connected since.
        var asked = AppDialog.ask({ icon: AppDialog.Question, buttons: AppDialog.Button.Yes | AppDialog.Button.No,
                                    titleText: qsTr("Pedal connected") + Translator.emptyString,
                                    message: qsTr("%1 has connected. Replace the effect list \"%2\" with the effects installed in the pedal?")
                                             .arg(DeviceManager.currentDeviceName).arg(name) + Translator.emptyString },
                                  function (answer) { PedalConnection.replaceAnswered(model, answer === AppDialog.Answer.Yes) })
        if (!asked)
            PedalConnection.importOver()
    }

    function _beginAutoImport() {
        _autoImportRunning = true
        try {
            importChecker.checkSaveAndRun()
        } finally {
            _autoImportRunning = false
        }
    }

    Connections {
        target: AppGlobalVaribles
        function onCurrentDeviceIndexChanged() {
            toolBar._readSupport = DeviceManager.currentDeviceReadInstalledEffectsSupport
            toolBar._refreshFigures()
        }
        function onIsNormalModeChanged() {
            toolBar._refreshFigures()
        }
    }

    // An import replaces the list of its own generation only: the save
    // question asks about that one.
    CheckerSave {
        id: importChecker
        objectName: "importChecker"
        message: qsTr("Save effect list before import installed effects?") + Translator.emptyString
        onlyGeneration: AppGlobalVaribles.currentEffectGeneration
        func: toolBar._read
        onEnded: PedalConnection.importOver()
    }

    // ---------------------------------------------------------------------
    // Memory gauge and selection count

    function _computeFigures() {
        var model = EffectManager.effectModel
        var figures = model.writeFigures()
        memoryFill = figures.fill
        memoryExceeded = figures.memoryExceeded
        if (figures.noRoom !== memoryNoRoom) {
            memoryNoRoom = figures.noRoom
            Qt.callLater(_repaintGauge)
        }
        fileLimitExceeded = figures.fileLimitExceeded
        checkedCount = model.checkedEffectsCount
        allCount = model.allEffectsCount
    }

    // Figures change row by row (Select All sets each row): once per turn is enough.
    function _refreshFigures() {
        Qt.callLater(_computeFigures)
    }

    // The gauge paints again only when its value or its size changes.
    function _repaintGauge() {
        gauge.width = gauge.height + 1
        gauge.width = gauge.height
    }

    // The narrowest width at which a label's text takes at most two lines.
    function _twoLineWidth(text) {
        return Functions.twoLineWidth(labelMetrics, text)
    }

    FontMetrics {
        id: labelMetrics
        font: memoryLabel.font
    }

    Connections {
        target: EffectManager
        function onEffectModelChanged() {
            toolBar._refreshFigures()
        }
        function onCheckedEffectsPageSizeChanged() {
            toolBar._refreshFigures()
        }
    }

    Connections {
        target: EffectManager.effectModel
        function onDataChanged() {
            toolBar._refreshFigures()
        }
        function onCheckedEffectsCountChanged() {
            toolBar._refreshFigures()
        }
        function onAllEffectsCountChanged() {
            toolBar._refreshFigures()
        }
    }

    Connections {
        target: DeviceManager
        function onCurrentFsPageSizeChanged() {
            toolBar._refreshFigures()
        }
        function onCurrentFsPageSizeOnlineChanged() {
            toolBar._refreshFigures()
        }
    }

    Connections {
        target: AppColors
        function onIsLightColorThemeChanged() {
            Qt.callLater(toolBar._repaintGauge)
        }
    }

    Component.onCompleted: {
        _readSupport = DeviceManager.currentDeviceReadInstalledEffectsSupport
        _computeFigures()
    }

    // ---------------------------------------------------------------------
    // Layout

    Shortcut {
        id: newShortcut
        sequence: StandardKey.New
        enabled: toolBar.visible
        onActivated: toolBar.newList()
    }
    Shortcut {
        id: openShortcut
        sequence: StandardKey.Open
        enabled: toolBar.visible
        onActivated: toolBar.openList()
    }
    Shortcut {
        id: saveShortcut
        sequence: StandardKey.Save
        enabled: toolBar.visible
        onActivated: toolBar.saveList()
    }
    Shortcut {
        id: saveAsShortcut
        sequence: "Ctrl+Shift+S"
        enabled: toolBar.visible
        onActivated: toolBar.saveListAs()
    }
    // Imports at once, without the save question of the button.
    Shortcut {
        id: importShortcut
        sequence: "Ctrl+R"
        enabled: toolBar.visible && importButton.enabled
        onActivated: toolBar._read()
    }
    Shortcut {
        id: writeShortcut
        sequence: "Ctrl+W"
        enabled: toolBar.visible && writeButton.enabled
        onActivated: toolBar._write()
    }

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: 0

        ToolBarButton {
            objectName: "effectsNewButton"
            icon.source: "qrc:/icons/new_file_24.png"
            toolTipText: qsTr("New (%1)").arg(newShortcut.nativeText) + Translator.emptyString
            onClicked: toolBar.newList()
        }
        ToolBarButton {
            objectName: "effectsOpenButton"
            icon.source: "qrc:/icons/open_file_24.png"
            toolTipText: qsTr("Open (%1)").arg(openShortcut.nativeText) + Translator.emptyString
            onClicked: toolBar.openList()
        }
        ToolBarButton {
            objectName: "effectsSaveButton"
            icon.source: "qrc:/icons/save_24.png"
            toolTipText: qsTr("Save (%1)").arg(saveShortcut.nativeText) + Translator.emptyString
            onClicked: toolBar.saveList()
        }
        ToolBarButton {
            objectName: "effectsSaveAsButton"
            icon.source: "qrc:/icons/save_as_24.png"
            toolTipText: qsTr("Save as (%1)").arg(saveAsShortcut.nativeText) + Translator.emptyString
            onClicked: toolBar.saveListAs()
        }

        BarSeparator {
        }

        ToolBarButton {
            id: importButton
            objectName: "effectsImportButton"
            icon.source: "qrc:/icons/read_24.png"
            iconColor: enabled ? AppColors.onSecondary : AppColors.onSecondaryInactive
            enabled: toolBar._readSupport && !toolBar._importRunning && !toolBar._autoImportRunning
            toolTipText: qsTr("Import list of installed effects from device (%1)").arg(importShortcut.nativeText)
                         + Translator.emptyString
            onClicked: importChecker.checkSaveAndRun()
        }
        ToolBarButton {
            id: writeButton
            objectName: "effectsWriteButton"
            icon.source: "qrc:/icons/transfer_24.png"
            enabled: !toolBar._writeRunning
            toolTipText: qsTr("Write effects to device (%1)").arg(writeShortcut.nativeText) + Translator.emptyString
            onClicked: toolBar._write()
        }

        BarSeparator {
        }

        Label {
            id: memoryLabel
            objectName: "memoryFillLabel"
            text: toolBar._shortLabels ? toolBar._memoryShortText : toolBar._memoryText
            font.pixelSize: 16
            color: AppColors.onSecondary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Layout.minimumWidth: toolBar._shortLabels ? toolBar._memoryShortTwoLine : toolBar._memoryTwoLine
            Layout.preferredWidth: toolBar._twoLineLabels ? Layout.minimumWidth : implicitWidth
            Layout.alignment: Qt.AlignVCenter

            HoverHandler {
                id: memoryLabelHover
            }
            ToolTip.visible: memoryLabelHover.hovered
            ToolTip.text: toolBar._memoryTip
            ToolTip.delay: AppGlobalVaribles.toolTipDelay
            ToolTip.timeout: AppGlobalVaribles.toolTipTimeout
        }

        Item {
            objectName: "memoryGaugeCell"
            Layout.preferredWidth: 48
            Layout.minimumWidth: 48
            Layout.fillHeight: true

            HoverHandler {
                id: gaugeHover
            }
            ToolTip.visible: gaugeHover.hovered
            ToolTip.text: toolBar._memoryTip
            ToolTip.delay: AppGlobalVaribles.toolTipDelay
            ToolTip.timeout: AppGlobalVaribles.toolTipTimeout

            RadialBar {
                id: gauge
                objectName: "memoryGauge"
                anchors.centerIn: parent
                width: 42
                height: 42
                dialType: RadialBar.FullDial
                dialWidth: 3
                startAngle: 180
                minValue: 0
                maxValue: 100
                // Without a page for the chosen effects: a full ring and no number.
                value: toolBar.memoryNoRoom ? 100 : toolBar.memoryFill
                showText: !toolBar.memoryNoRoom
                suffixText: toolBar.memoryNoRoom ? ">100%" : "%"
                textFont.pixelSize: 11
                textColor: AppColors.onSecondary
                foregroundColor: AppColors.isLightColorTheme ? Qt.darker(AppColors.secondary, 0.8)
                                                             : Qt.lighter(AppColors.secondary, 0.8)
                progressColor: toolBar.memoryExceeded ? AppColors.error : AppColors.primary
            }
        }

        Label {
            id: selectedLabel
            objectName: "selectedEffectsLabel"
            text: toolBar._shortLabels ? toolBar._selectedShortText : toolBar._selectedText
            font.pixelSize: 16
            color: toolBar.fileLimitExceeded ? AppColors.primary : AppColors.onSecondary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            leftPadding: 6
            Layout.minimumWidth: (toolBar._shortLabels ? toolBar._selectedShortWidth : toolBar._selectedTwoLine)
                                 + leftPadding
            Layout.preferredWidth: toolBar._twoLineLabels ? Layout.minimumWidth : implicitWidth
            Layout.alignment: Qt.AlignVCenter

            HoverHandler {
                id: selectedHover
            }
            ToolTip.visible: selectedHover.hovered
            ToolTip.text: toolBar._selectedTip
            ToolTip.delay: AppGlobalVaribles.toolTipDelay
            ToolTip.timeout: AppGlobalVaribles.toolTipTimeout
        }

        // Takes the room left over, so that the items keep together at the left.
        Item {
            Layout.fillWidth: true
        }
    }
}
