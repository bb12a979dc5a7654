import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Universal 2.15
import QtQuick.Layouts 1.15
import AppMainWindow 1.0
import AppColors 1.0
import AppDialog 1.0
import AppGlobalVaribles 1.0
import AppScreenInfo 1.0
import AppSettings 1.0
import DeviceModeDialog 1.0
import EffectListOwner 1.0
import EffectManager 1.0
import EffectProperty 1.0
import ReadAllPatchesProgressWindow 1.0
import QuitGuard 1.0
import ReadProgressWindow 1.0
import Translator 1.0
import UpdateMessageDialog 1.0
import UpdateProgramWindow 1.0
import WriteDoubleProgressWindow 1.0
import WriteProgressWindow 1.0
import "Common"
import "TopToolBar"
import "SideToolBar"
import "EffectsFrame"
import "FirmwareFrame"
import "ExperimentalFrame"
import "CustomEffectsFrame"
import "SettingsFrame"
import "AboutFrame"
import "Common/saveFunctions.js" as SaveFunctions

// The program's one window: title bar (by the window), the top tool bar,
// the side tool bar and the six frames. Every close request goes through
// the unsaved-list check first.
AppMainWindow {
    id: mainWindow
    objectName: "mainWindow"

    readonly property int effectsFrameIndex: 0
    readonly property int firmwareFrameIndex: 1
    readonly property int experimentalFrameIndex: 2
    readonly property int customEffectsFrameIndex: 3
    readonly property int settingsFrameIndex: 4
    readonly property int aboutFrameIndex: 5

    property int layoutMainFrameCurrentIndex: effectsFrameIndex

    FontMetrics {
        id: tipMetrics
        font: content.ToolTip.toolTip.font
        function widestLine(text) {
            var widest = 0
            var lines = text.split("\n")
            for (var i = 0; i < lines.length; ++i)
                widest = Math.max(widest, advanceWidth(lines[i]))
            // A pixel or two of rounding, so that no line wraps.
            return Math.ceil(widest) + 2
        }
    }

    // Every bar keeps its items whole: the top tool bar of every frame, and the
    // effects frame's bottom bar beside the side bar and the filters.
    contentMinimumWidth: Math.max(topToolBar.requiredWidth,
                                  sideToolBar.width + effectsFrame.filters.width
                                  + effectsFrame.bottomToolBar.narrowestWidth)
    contentMinimumHeight: topToolBar.height + sideToolBar.requiredHeight

    function quitProgram() {
        Qt.quit()
    }

    title: AppGlobalVaribles.appName + " "
           + (AppGlobalVaribles.appVersionLabel === "" ? AppGlobalVaribles.appVersionShort : AppGlobalVaribles.appVersionLong)

    Universal.theme: AppColors.theme
    Universal.accent: AppColors.primary
    Universal.background: AppColors.background
    Universal.foreground: AppColors.onBackground

    // While a pedal operation runs the window stays: it closes when the
    // operation has ended, so that the pedal is never left half written.
    onClosing: {
        close.accepted = false
        if (QuitGuard.deferClose())
            return
        exitChecker.checkSaveAndRun()
    }

    Connections {
        target: QuitGuard
        function onCloseDue() {
            exitChecker.checkSaveAndRun()
        }
    }

    // A frame not shown yet is made the first time it is shown, and kept.
    component LazyFrame: Loader {
        readonly property bool lazyFrame: true
        active: false
        onVisibleChanged: active = active || visible
        Component.onCompleted: active = active || visible
    }

    Item {
        id: content
        objectName: "mainContent"
        x: mainWindow.contentX
        y: mainWindow.contentY
        width: mainWindow.contentWidth
        height: mainWindow.contentHeight
        // A fatal start-up error leaves only its message.
        visible: !AppGlobalVaribles.isFatalError

        TopToolBar {
            id: topToolBar
            objectName: "topToolBar"
            x: 0
            y: 0
            width: parent.width
            height: 48
            frameName: sideToolBar.activeToolButtonName
            currentIndex: mainWindow.layoutMainFrameCurrentIndex
        }

        SideToolBar {
            id: sideToolBar
            objectName: "sideToolBar"
            x: 0
            y: topToolBar.height
            height: parent.height - topToolBar.height
            onFrameChosen: {
                if (index === mainWindow.aboutFrameIndex && aboutFrameLoader.item)
                    aboutFrameLoader.item.isUpdateHasChecked = false
                mainWindow.layoutMainFrameCurrentIndex = index
            }
        }

        StackLayout {
            id: frames
            objectName: "frames"
            x: sideToolBar.width
            y: topToolBar.height
            width: parent.width - sideToolBar.width
            height: parent.height - topToolBar.height
            clip: true
            currentIndex: mainWindow.layoutMainFrameCurrentIndex

            EffectsFrame {
                id: effectsFrame
                objectName: "effectsFrame"
            }
            LazyFrame {
                objectName: "firmwareFrameLoader"
                sourceComponent: Component {
                    FirmwareFrame {
                        objectName: "firmwareFrame"
                    }
                }
            }
            LazyFrame {
                objectName: "experimentalFrameLoader"
                sourceComponent: Component {
                    ExperimentalFrame {
                        objectName: "experimentalFrame"
                    }
                }
            }
            // Makes its list and cells once first shown, by itself.
            CustomEffectsFrame {
                objectName: "customEffectsFrame"
            }
            // Made at start: making it applies the language and the writing options.
            SettingsFrame {
                objectName: "settingsFrame"
            }
            LazyFrame {
                id: aboutFrameLoader
                objectName: "aboutFrameLoader"
                sourceComponent: Component {
                    AboutFrame {
                        objectName: "aboutFrame"
                    }
                }
            }
        }
    }

    // The keyboard focus is shown on whatever control has it, popups included.
    FocusFrame {
        objectName: "focusFrame"
        control: mainWindow.activeFocusControl
    }

    ClosingNote {
        objectName: "closingNote"
        visible: QuitGuard.pending
    }

    CheckerSave {
        id: exitChecker
        objectName: "exitChecker"
        message: qsTr("Save effect list before exiting program?") + Translator.emptyString
        func: mainWindow.quitProgram
    }

    // An end that asks nothing (SIGTERM, SIGINT) autosaves as the close does.
    Binding {
        target: EffectListOwner
        property: "autosaveAtEnd"
        value: AppSettings.saveEffectListFileAtExitProgram === AppSettings.Autosave
    }

    function _showError(title, message, answered) {
        AppDialog.ask({ icon: AppDialog.Error, buttons: AppDialog.Button.Ok, titleText: title, message: message },
                      answered)
    }

    // Shows a start-up list error of one generation and clears its flag.
    function _showListError(generation, answered) {
        var text = generation === 1 ? AppGlobalVaribles.startupOpenFileGen1Text : AppGlobalVaribles.startupOpenFileGen2Text
        if (generation === 1)
            AppGlobalVaribles.startupOpenFileGen1Error = false
        else
            AppGlobalVaribles.startupOpenFileGen2Error = false
        _showError(qsTr("Error") + Translator.emptyString, text, answered)
    }

    // The lists that failed to open at start are reported one after another;
    // their keys are emptied so the next start does not try them again.
    function _reportStartupListErrors() {
        var gen1 = AppGlobalVaribles.startupOpenFileGen1Error
        var gen2 = AppGlobalVaribles.startupOpenFileGen2Error
        if (gen1)
            AppSettings.lastUsedEffectListFileGen1 = ""
        if (gen2)
            AppSettings.lastUsedEffectListFileGen2 = ""
        // After the first error is answered, the second one follows.
        if (gen1 && gen2)
            _showListError(1, function () { mainWindow._showListError(2) })
        else if (gen1)
            _showListError(1)
        else if (gen2)
            _showListError(2)
    }

    // Names that the lists opened at start had to skip, told after the errors.
    function _reportStartupListNotices() {
        for (var generation = 1; generation <= 2; ++generation) {
            var notice = EffectManager.takeListNotice(generation)
            if (notice === "")
                continue
            var file = generation === 1 ? AppGlobalVaribles.effectListFileGen1 : AppGlobalVaribles.effectListFileGen2
            AppDialog.ask({ icon: AppDialog.Information,
                            message: qsTr("Effects list file: %1").arg(SaveFunctions.fileName(file))
                                     + Translator.emptyString + "\n" + notice })
        }
    }

    Component.onCompleted: {
        // The shared popups centre on the window; each is made when first used.
        AppScreenInfo.popupParent = mainWindow.contentItem
        // The one tool tip that every control shares shows paths and names as they are.
        var tip = content.ToolTip.toolTip
        tip.contentItem.textFormat = Text.PlainText
        // As wide as its longest line: a plain text's implicit width runs its
        // lines together, which would leave a tip of several lines too wide.
        tip.contentWidth = Qt.binding(function () {
            return Math.min(tip.contentItem.implicitWidth, tipMetrics.widestLine(tip.text))
        })

        // The fatal error's answer, whatever it is, ends the program.
        if (AppGlobalVaribles.isFatalError) {
            _showError(qsTr("Fatal error") + Translator.emptyString, AppGlobalVaribles.fatalErrorText,
                       function () { mainWindow.quitProgram() })
            return
        }
        _reportStartupListErrors()
        _reportStartupListNotices()
    }
}
