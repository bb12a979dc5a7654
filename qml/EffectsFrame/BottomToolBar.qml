import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Universal 2.15
import QtQuick.Layouts 1.15
import AppColors 1.0
import AppGlobalVaribles 1.0
import AppSettings 1.0
import DeviceManager 1.0
import EffectManager 1.0
import Translator 1.0
import "../Common"
import "../Common/functions.js" as Functions

// Under the effects: the list file, the planned changes and page totals,
// the view buttons and the scale of the current view.
Rectangle {
    id: bar

    // A scale step asked for by the zoom keys (0.1 or -0.1).
    signal scaleStep(real step)

    // The planned changes and the page figures in their forms, longest first.
    // Where the bar is short of room the list's name is shortened first, down
    // to `nameLeastWidth`; then these take shorter forms. The window is kept
    // at least `narrowestWidth` wide, where the shortest forms fit whole.
    property var plannedChangesForms: []
    property var pagesForms: ["", "", ""]
    readonly property string plannedChangesText: plannedChangesForms.length > 0
                                                 ? plannedChangesForms[_forms.planned] : ""
    readonly property string pagesText: pagesForms[_forms.pages]
    readonly property real nameLeastWidth: 60
    // Everything whole, with the name at its least width and the figures in their shortest forms.
    readonly property real narrowestWidth: bottomRow.anchors.leftMargin + bottomRow.anchors.rightMargin
                                           + fileBox.othersWidth + _labelWidth(fileLabel) + nameLeastWidth
                                           + _pagesWidths[_pagesWidths.length - 1]
                                           + (_plannedWidths.length > 0 ? _plannedWidths[_plannedWidths.length - 1]
                                                                          + _plannedMargins : 0)
    readonly property real _plannedMargins: plannedLabel.Layout.leftMargin + plannedLabel.Layout.rightMargin

    // The figures are re-read, not bound: the model's bookkeeping changes them
    // without change signals. Many row changes in one event-loop turn (a whole
    // group chosen) read them once; the frame passes on the model's changes.
    function refresh() {
        var model = EffectManager.effectModel
        if (AppGlobalVaribles.isNormalMode) {
            var figures = [model.forUploadEffectsCountOnline, model.forUploadEffectsPageSizeOnline,
                           model.forDeleteEffectsCountOnline, model.forDeleteEffectsPageSizeOnline,
                           model.forUpdateEffectsCountOnline, model.forUpdateEffectsPageSizeDeltaOnline]
            plannedChangesForms = [
                        qsTr("Effects/Size to:  upload %1/%2   delete %3/%4   update %5/%6 free"),
                        qsTr("upload %1/%2   delete %3/%4   update %5/%6 free"),
                        qsTr("upload %1   delete %3   update %5")].map(function (form) {
                            return form.replace(/%([1-6])/g, function (all, n) { return String(figures[n - 1]) })
                        })
            pagesForms = _pagesForms(model.checkedEffectsPageSizeOnline, DeviceManager.currentFsPageSizeOnline)
        } else {
            plannedChangesForms = []
            pagesForms = _pagesForms(model.checkedEffectsPageSize, DeviceManager.currentFsPageSize)
        }
        // Measured once per change of the texts, not at every layout pass.
        _plannedWidths = plannedChangesForms.map(_textWidth)
        _pagesWidths = pagesForms.map(_textWidth)
    }

    property var _plannedWidths: []
    property var _pagesWidths: [0, 0, 0]

    // The noun follows the pedal's page count: its plural form is that count's.
    // The shortest form is the figures alone; the tool tip tells them.
    function _pagesForms(pages, capacity) {
        return [qsTr("Effects/FS: %1/%n pages", "", capacity).arg(pages), qsTr("%1/%n pages", "", capacity).arg(pages),
                pages + "/" + capacity]
    }

    function _textWidth(text) {
        return Functions.textWidth(barMetrics, text)
    }

    function _labelWidth(label) {
        return Math.ceil(label.implicitWidth) + 1
    }

    // The forms shown: the longest pair that leaves the name its least width.
    readonly property var _forms: {
        var room = bottomRow.width - fileBox.othersWidth - _labelWidth(fileLabel)
        var kept = Math.min(_labelWidth(fileName), nameLeastWidth)
        var planned = _plannedWidths
        var choices = planned.length > 0 ? [[0, 0], [1, 0], [1, 1], [2, 1], [2, 2]] : [[0, 0], [0, 1], [0, 2]]
        for (var i = 0; i < choices.length; ++i) {
            var used = _pagesWidths[choices[i][1]]
                       + (planned.length > 0 ? planned[choices[i][0]] + _plannedMargins : 0)
            if (used + kept <= room)
                break
        }
        var chosen = choices[Math.min(i, choices.length - 1)]
        return { planned: chosen[0], pages: chosen[1], nameRoom: room - used }
    }

    // Also called by the frame on every data change of the effect model.
    function refreshLater() {
        Qt.callLater(bar.refresh)
    }

    color: AppColors.background
    implicitHeight: 32

    FontMetrics {
        id: barMetrics
        font: pagesLabel.font
    }

    Component.onCompleted: refresh()

    Connections {
        target: EffectManager
        function onEffectModelChanged() {
            bar.refreshLater()
        }
    }
    Connections {
        target: AppGlobalVaribles
        function onIsDeviceConnectedChanged() {
            bar.refreshLater()
        }
        function onCurrentDeviceIndexChanged() {
            bar.refreshLater()
        }
        function onIsNormalModeChanged() {
            bar.refreshLater()
        }
    }
    Connections {
        target: DeviceManager
        function onCurrentFsPageSizeChanged() {
            bar.refreshLater()
        }
        function onCurrentFsPageSizeOnlineChanged() {
            bar.refreshLater()
        }
    }
    Connections {
        target: Translator
        function onTranslatorChanged() {
            bar.refreshLater()
        }
    }

    RowLayout {
        id: bottomRow
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 0

        // "File:" and the list's name: only the name is shortened (in the middle).
        RowLayout {
            id: fileBox
            objectName: "bottomFileBox"

            readonly property string file: AppGlobalVaribles.currentEffectListFile
            readonly property string text: fileLabel.text + fileName.text
            readonly property bool truncated: fileName.truncated
            // What the fixed items of the row take (all but the file box, the
            // planned changes and the page figures, whose forms follow the room).
            readonly property real othersWidth: {
                var taken = 0
                for (var i = 0; i < bottomRow.children.length; ++i) {
                    var item = bottomRow.children[i]
                    if (item === fileBox || item === plannedLabel || item === pagesLabel || !item.visible)
                        continue
                    taken += Math.ceil(item.Layout.preferredWidth >= 0 ? item.Layout.preferredWidth : item.implicitWidth)
                             + item.Layout.leftMargin + item.Layout.rightMargin
                }
                return taken
            }

            spacing: 0
            Layout.preferredWidth: bar._labelWidth(fileLabel)
                                   + Math.min(bar._labelWidth(fileName),
                                              Math.max(bar.nameLeastWidth, Math.floor(bar._forms.nameRoom)))

            Label {
                id: fileLabel
                objectName: "bottomFileLabel"
                text: (AppGlobalVaribles.currentEffectListEdited ? qsTr("File:  *") : qsTr("File:  ")) + Translator.emptyString
                font.pixelSize: 13
                color: AppColors.onBackground
                Layout.minimumWidth: implicitWidth
            }
            Label {
                id: fileName
                objectName: "bottomFileName"
                text: fileBox.file !== "" ? EffectManager.getFileNameFromFullPath(fileBox.file)
                                          : qsTr("untitled") + Translator.emptyString
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: AppColors.onBackground
                elide: Text.ElideMiddle
                Layout.fillWidth: true
            }

            HoverHandler {
                id: fileBoxHover
            }
            // The whole path (or that there is none yet), and what the star says.
            ToolTip.visible: fileBoxHover.hovered
            ToolTip.text: (fileBox.file !== "" ? EffectManager.getFullFileNameFromUrl(fileBox.file)
                                               : qsTr("The effect list has not been saved to a file yet")
                                                 + Translator.emptyString)
                          + (AppGlobalVaribles.currentEffectListEdited
                             ? "\n" + qsTr("* : changed since it was last saved") + Translator.emptyString : "")
            ToolTip.delay: AppGlobalVaribles.toolTipDelay
            ToolTip.timeout: AppGlobalVaribles.toolTipTimeout
        }

        Label {
            id: plannedLabel
            objectName: "bottomPlannedChanges"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.minimumWidth: 0
            visible: AppGlobalVaribles.isNormalMode
            clip: true
            horizontalAlignment: Text.AlignRight
            text: bar.plannedChangesText
            font.pixelSize: 13
            color: AppColors.onBackground

            HoverHandler {
                id: plannedHover
            }
            // The whole text (a shorter form may show) and what its figures are.
            ToolTip.visible: plannedHover.hovered && bar.plannedChangesForms.length > 0
            ToolTip.text: bar.plannedChangesForms.length > 0
                          ? bar.plannedChangesForms[0] + "\n"
                            + qsTr("What the next write changes in the pedal:\nupload: effects to upload / pages they take\ndelete: effects to delete / pages they free\nupdate: effects to update / pages the updates free")
                            + Translator.emptyString
                          : ""
            ToolTip.delay: AppGlobalVaribles.toolTipDelay
            ToolTip.timeout: AppGlobalVaribles.toolTipTimeout
        }
        Item {
            visible: !AppGlobalVaribles.isNormalMode
            Layout.fillWidth: true
        }

        Label {
            id: pagesLabel
            objectName: "bottomPages"
            text: bar.pagesText
            font.pixelSize: 13
            color: AppColors.onBackground

            HoverHandler {
                id: pagesHover
            }
            ToolTip.visible: pagesHover.hovered
            ToolTip.text: bar.pagesForms[0] + "\n"
                          + (AppGlobalVaribles.isNormalMode
                             ? qsTr("Pages the effects will take in the pedal after the next write, of the pages it has for effects")
                             : qsTr("Pages the chosen effects take, of the pages the pedal has for effects"))
                          + Translator.emptyString
            ToolTip.delay: AppGlobalVaribles.toolTipDelay
            ToolTip.timeout: AppGlobalVaribles.toolTipTimeout
        }

        ToolBarSeparator {
            Layout.preferredWidth: 24
            verticalLineVisible: false
        }

        Repeater {
            model: [
                { view: AppSettings.GroupByType, name: "GroupByType", icon: "qrc:/icons/effects_group_by_type_view_16.png",
                  shortcut: "Ctrl+1", tip: QT_TR_NOOP("Icons group (%1)") },
                { view: AppSettings.Flow, name: "Flow", icon: "qrc:/icons/effects_view_16.png",
                  shortcut: "Ctrl+2", tip: QT_TR_NOOP("Icons (%1)") },
                { view: AppSettings.Table, name: "Table", icon: "qrc:/icons/effects_table_view_16.png",
                  shortcut: "Ctrl+3", tip: QT_TR_NOOP("Table (%1)") }
            ]

            ToolButton {
                id: viewButton
                objectName: "viewButton" + modelData.name

                readonly property bool chosen: AppSettings.effectsView === modelData.view

                Layout.preferredWidth: bar.height
                Layout.preferredHeight: bar.height
                display: AbstractButton.IconOnly
                icon.source: modelData.icon
                icon.width: 16
                icon.height: 16
                icon.color: chosen ? AppColors.primary : hovered ? AppColors.onBackground : AppColors.onBackgroundInactive
                ToolTip.visible: hovered
                ToolTip.text: qsTr(modelData.tip).arg(viewShortcut.nativeText) + Translator.emptyString
                ToolTip.delay: AppGlobalVaribles.toolTipDelay
                ToolTip.timeout: AppGlobalVaribles.toolTipTimeout
                background: Rectangle {
                    color: viewButton.pressed ? viewButton.Universal.listMediumColor
                           : viewButton.hovered ? viewButton.Universal.listLowColor : AppColors.background
                }
                onClicked: AppSettings.effectsView = modelData.view

                Shortcut {
                    id: viewShortcut
                    sequence: modelData.shortcut
                    enabled: bar.visible
                    onActivated: AppSettings.effectsView = modelData.view
                }
            }
        }

        Slider {
            id: scaleSlider
            objectName: "scaleSlider"
            Layout.preferredWidth: 110
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            from: 0.5
            to: 1.5
            stepSize: 0.1
            snapMode: Slider.SnapAlways
            value: Functions.getEffectScale()
            onMoved: Functions.saveEffectScale(Math.round(value * 10) / 10)
            ToolTip.visible: hovered || pressed
            ToolTip.text: qsTr("Scale (%1, %2 , Ctrl + mouse whel)").arg(zoomInShortcut.nativeText)
                          .arg(zoomOutShortcut.nativeText) + Translator.emptyString
            ToolTip.delay: AppGlobalVaribles.toolTipDelay
            ToolTip.timeout: AppGlobalVaribles.toolTipTimeout
            handle: Rectangle {
                x: scaleSlider.leftPadding + scaleSlider.visualPosition * (scaleSlider.availableWidth - width)
                y: scaleSlider.topPadding + (scaleSlider.availableHeight - height) / 2
                implicitWidth: 4
                implicitHeight: 14
                color: AppColors.primary
            }
        }

        Label {
            objectName: "bottomScaleText"
            Layout.preferredWidth: 30
            horizontalAlignment: Text.AlignRight
            text: (scaleSlider.value * 100).toFixed(0) + "%"
            font.pixelSize: 13
            color: AppColors.onBackground

            HoverHandler {
                id: scaleTextHover
            }
            ToolTip.visible: scaleTextHover.hovered
            ToolTip.text: qsTr("Scale of the current view") + Translator.emptyString
            ToolTip.delay: AppGlobalVaribles.toolTipDelay
            ToolTip.timeout: AppGlobalVaribles.toolTipTimeout
        }
    }

    Shortcut {
        id: zoomInShortcut
        sequence: StandardKey.ZoomIn
        autoRepeat: true
        enabled: bar.visible
        onActivated: bar.scaleStep(0.1)
    }
    Shortcut {
        id: zoomOutShortcut
        sequence: StandardKey.ZoomOut
        autoRepeat: true
        enabled: bar.visible
        onActivated: bar.scaleStep(-0.1)
    }
}
