#include "shots.h"

#include "appglobalvaribles.h"
#include "customeffectmanager.h"
#include "demoeffects.h"
#include "devicemanager.h"
#include "effecticonmodel.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "emulatedpedal.h"
#include "threadmanager.h"
#include "uitest.h"
#include "virtualmidibus.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

// The effects frame as it starts: nothing chosen, every filter on, the grouped view.
void resetEffects()
{
    UiTest::resetEffectLists();
    Shots::setProperties("AppSettings", {{"effectsView", 0}});
}

// One view of the effects of a G1 Four in normal mode after its effects were
// read: some chosen, one locked, older versions in the pedal (updates, one
// skipped), an effect to upload and one to delete.
void showEffects(int view)
{
    resetEffects();
    Shots::withTheG1Four();
    EffectManager *manager = EffectManager::Instance();
    EffectModel *model = manager->effectModel();
    manager->clearEffectList(2, EffectManager::UndefinedAction);
    for (int row = 0; row < model->rowCount(); row += 3) {
        const QModelIndex index = model->index(row);
        model->setData(index, true, EffectModel::CheckedRole);
        model->setData(index, QStringLiteral("0.50"), EffectModel::VersionInDeviceRole);
        model->setData(index, model->data(index, EffectModel::CurrentEffectFilePageSizeRole),
                       EffectModel::PageSizeInDeviceRole);
    }
    for (int row = 0; row < model->rowCount(); ++row)
        model->setData(model->index(row), int(EffectManager::NoneAction), EffectModel::ActionRole);
    manager->recountCheckedEffectsPageSize();
    model->setData(model->index(1), true, EffectModel::CheckedRole);
    model->setData(model->index(3), false, EffectModel::CheckedRole);
    model->setData(model->index(4), true, EffectModel::LockedRole);
    model->setData(model->index(6), true, EffectModel::SkipVersionUpdateRole);
    Shots::setProperties("AppSettings", {{"effectsView", view}});
    Shots::showFrame("sideButtonEffects", 0);
}

// The README's pictures, as the run command first shows the program: the G1
// Four connected with the demonstration effects installed and imported (the
// older ones offer their update), two more chosen to upload and one given up.
std::shared_ptr<EmulatedPedal> connectedPedal()
{
    return UiTest::bus()->pedal(Shots::connectedPedalHandle());
}

bool pedalBusy()
{
    return UiTest::singleton("ReadProgressWindow")->property("visible").toBool()
           || ThreadManager::Instance()->isPedalBusy();
}

// The G1 Four chosen and imported, nothing asked on the way.
void withTheG1FourImported()
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    globals->setEffectListEditedGen1(false);
    globals->setEffectListEditedGen2(false);
    globals->setCurrentEffectListEdited(false);
    Shots::withTheG1Four();
}

// What the pedal holds, read as the user does it: the shortcut imports at
// once, without the save question.
void importFromThePedal()
{
    Shots::showFrame("sideButtonEffects", 0);
    QObject context;
    bool completed = false;
    QObject::connect(ThreadManager::Instance(), &ThreadManager::readProgressSignal, &context,
                     [&completed](const QString &, float value) { completed = completed || value >= 100; });
    UiTest::keyClick(Qt::Key_R, Qt::ControlModifier);
    Shots::waitUntil([&completed] { return completed && !pedalBusy(); }, "the import from the pedal ended");
}

void showFirstLook(int view)
{
    resetEffects();
    withTheG1FourImported();
    std::shared_ptr<EmulatedPedal> pedal = connectedPedal();
    pedal->clearFiles();
    pedal->seedFactoryFiles();
    DemoEffects::install(*pedal);
    importFromThePedal();
    EffectModel *model = EffectManager::Instance()->effectModel();
    int toUpload = 2;
    int toDelete = 1;
    for (int row = 0; row < model->rowCount() && (toUpload > 0 || toDelete > 0); ++row) {
        const QModelIndex index = model->index(row);
        if (!model->data(index, EffectModel::AvailableRole).toBool())
            continue;
        const bool installed = !model->data(index, EffectModel::FileNameInDeviceRole).toString().isEmpty();
        if (!installed && toUpload > 0 && row % 5 == 3) {
            model->setData(index, true, EffectModel::CheckedRole);
            --toUpload;
        } else if (installed && toDelete > 0 && !model->data(index, EffectModel::VersionUpdateAvailableRole).toBool()
                   && row > 20) {
            model->setData(index, false, EffectModel::CheckedRole);
            --toDelete;
        }
    }
    Shots::setProperties("AppSettings", {{"effectsView", view}});
    Shots::showFrame("sideButtonEffects", 0);
}

// The program knowing what the pedal holds again, after a picture made up
// what it knows of it: a later write would otherwise act on that.
void importAgain()
{
    resetEffects();
    importFromThePedal();
    resetEffects();
}

// The pedal as it comes from the factory again, and the program knowing it.
void leaveFirstLook()
{
    std::shared_ptr<EmulatedPedal> pedal = connectedPedal();
    pedal->clearFiles();
    pedal->seedFactoryFiles();
    importAgain();
}

// The keyboard in a view of the first look: Tab from "Unselect All" enters
// the view, the keys move its current card (row, or a group's button), and
// its tool tip opens.
void focusEffects(int view, const QList<Qt::Key> &keys)
{
    showFirstLook(view);
    // The pointer on the header's blank stretch, so no card shows the hover shade.
    QTest::mouseMove(UiTest::window(), QPoint(UiTest::window()->width() - 180, 24));
    QQuickItem *before = UiTest::item("unselectAllButton");
    if (!Shots::require(before != nullptr, "no \"Unselect All\""))
        return;
    UiTest::activateWindow();
    before->forceActiveFocus(Qt::TabFocusReason);
    UiTest::keyClick(Qt::Key_Tab);
    for (Qt::Key key : keys)
        UiTest::keyClick(key);
    Shots::waitUntil(
        [] {
            QQuickItem *frame = UiTest::item("effectsViewFocusFrame");
            if (!frame || !frame->isVisible())
                return false;
            // The window's one shared tool tip, which the engine owns.
            for (QObject *child : UiTest::engine()->children())
                if (child->inherits("QQuickToolTip") && child->property("opened").toBool())
                    return true;
            return false;
        },
        "the current item framed, with its tool tip");
}

// The keyboard's focus on a control, as Tab brings it there, with its frame.
void focusControl(const char *name)
{
    showEffects(0);
    QQuickItem *control = UiTest::item(name);
    if (!Shots::require(control != nullptr && control->isVisible(), QStringLiteral("no %1").arg(name)))
        return;
    UiTest::activateWindow();
    control->forceActiveFocus(Qt::TabFocusReason);
    Shots::waitUntil(
        [] {
            QQuickItem *frame = UiTest::item("focusFrame");
            return frame != nullptr && frame->isVisible();
        },
        "the control framed");
}

// The keyboard's focus back on no control, and the first look's pedal as it was.
void leaveFocusedEffects()
{
    UiTest::window()->contentItem()->forceActiveFocus();
    leaveFirstLook();
}

} // namespace

#include <QCoreApplication>

namespace {
// A text of the program in the language shown (the Russian pictures show the Russian one).
QString text(const char *context, const char *source)
{
    return QCoreApplication::translate(context, source);
}
} // namespace

// One entry per frame, view or popup; the name is the picture's file name
// (followed by "-light" or "-dark", "-ru-light" for the Russian one). Sample
// messages are the program's own texts through text(), so that they follow
// the language. Add yours here.
QVector<Shot> Shots::all()
{
    using Shots::chooseModel;
    using Shots::click;
    using Shots::openPopup;
    using Shots::require;
    using Shots::scrollTo;
    using Shots::setGlobal;
    using Shots::setProperties;
    using Shots::showFrame;
    using Shots::type;
    QVector<Shot> shots{
        // The window with a pedal connected (the pictures of the README).
        {"main-window-connected", [] { showFirstLook(0); }, "sideButtonEffects", "onSurface", false, leaveFirstLook},
        {"main-window-table", [] { showFirstLook(2); }, "viewButtonTable", "primary", false, leaveFirstLook},

        // Frames, each with the side-bar button that leads to it.
        {"frame-effects",
         [] {
             resetEffects();
             showFrame("sideButtonEffects", 0);
         },
         "sideButtonEffects", "onSurface"},
        // The effects frame: its three views with effects chosen and changes
        // planned, and the grouped view with every type filter off. The last
        // one leaves the grouped view chosen, as the frame starts.
        {"effects-type-filters-none",
         [] {
             showFrame("sideButtonEffects", 0);
             click({"typeFiltersNone"});
         },
         "viewButtonGroupByType", "primary", false, resetEffects},
        {"effects-table", [] { showEffects(2); }, "viewButtonTable", "primary", false, importAgain},
        {"effects-flow", [] { showEffects(1); }, "viewButtonFlow", "primary", false, importAgain},
        {"effects-grouped", [] { showEffects(0); }, "viewButtonGroupByType", "primary", false, importAgain},
        // The keyboard in each view: the current card, a group's button, the current row.
        {"keys-model-chooser", [] { focusControl("comboBoxDevices"); }, "", ""},
        {"keys-open-button", [] { focusControl("effectsOpenButton"); }, "", ""},
        {"effects-keys-grouped", [] { focusEffects(0, {Qt::Key_Right, Qt::Key_Right}); }, "viewButtonGroupByType",
         "primary", false, leaveFocusedEffects},
        {"effects-keys-group-title", [] { focusEffects(0, {Qt::Key_Up, Qt::Key_Right, Qt::Key_Right}); },
         "viewButtonGroupByType", "primary", false, leaveFocusedEffects},
        {"effects-keys-flow", [] { focusEffects(1, {Qt::Key_Down, Qt::Key_Right}); }, "viewButtonFlow", "primary", false,
         leaveFocusedEffects},
        {"effects-keys-table", [] { focusEffects(2, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}); }, "viewButtonTable",
         "primary", false, leaveFocusedEffects},
        // The model's picture in the text colour, the controls to hold in the accent colour.
        {"frame-firmware",
         [] {
             chooseModel(DeviceManager::G3n);
             showFrame("sideButtonFirmware", 1);
         },
         "firmwareFactoryResetImage", "primary"},
        {"frame-firmware-four",
         [] {
             chooseModel(DeviceManager::B1_Four);
             showFrame("sideButtonFirmware", 1);
         },
         "firmwareDeviceImage", "onSurface"},
        {"frame-firmware-unsupported",
         [] {
             chooseModel(DeviceManager::G5n);
             showFrame("sideButtonFirmware", 1);
         },
         "sideButtonFirmware", "onSurface"},
        // The developer frames, reached as a debug build offers them.
        {"frame-experimental",
         [] {
             Shots::withTheG1Four();
             showFrame("sideButtonExperimental", 2);
             click({"experimentalEraseButton", "experimentalOpenPortButton", "experimentalFsSizeButton",
                    "experimentalFileListButton", "experimentalClosePortButton"});
             showFrame("sideButtonExperimental", 2);
         },
         "experimentalWriteFwButton", "onSecondary", true},
        {"frame-custom-effects",
         [] {
             chooseModel(DeviceManager::G1on);
             showFrame("sideButtonCustomEffects", 3);
             click({"customEffectCard0", "customStartButton"});
             type("customOffsetInput", "0x90");
             click({"customSetButton"});
             showFrame("sideButtonCustomEffects", 3);
             require(CustomEffectManager::Instance()->iconLength() > 0, "no icon read from the first effect's file");
         },
         "customEffectCardIcon0", "onSurface", true},
        {"frame-custom-effects-second-generation",
         [] {
             chooseModel(DeviceManager::G1_Four);
             showFrame("sideButtonCustomEffects", 3);
             click({"customEffectCard0", "customFind23x32Button"});
             showFrame("sideButtonCustomEffects", 3);
             const EffectIconModel *icon = CustomEffectManager::Instance()->effectIconModel();
             require(icon->width() == 23 && icon->height() == 32, "no 23 x 32 icon found in the first effect's file");
         },
         "customEffectCardIcon0", "onSurface", true},
        {"frame-settings",
         [] {
             setProperties("AppSettings", {{"readEffectsZdlFromFolder", false}, {"effectsZdlFolderPath", ""},
                                           {"readEffectsZd2FromFolder", false}, {"effectsZd2FolderPath", ""},
                                           {"replaceTypeNumberZd2", false}});
             showFrame("sideButtonSettings", 4);
             scrollTo("settingsInterfaceHeading");
         },
         "sideButtonSettings", "onSurface"},
        {"frame-about",
         [] {
             showFrame("sideButtonAbout", 5);
             scrollTo("aboutAppName");
         },
         "sideButtonAbout", "onSurface"},
        // The keyboard on a link of the about frame, one at the frame's left edge.
        {"about-keys-link",
         [] {
             showFrame("sideButtonAbout", 5);
             QQuickItem *link = UiTest::item("aboutLibraryLink0");
             if (!require(link != nullptr && link->isVisible(), "no library link"))
                 return;
             UiTest::activateWindow();
             link->forceActiveFocus(Qt::TabFocusReason);
             waitUntil(
                 [link] {
                     for (QQuickItem *child : link->childItems())
                         if (child->objectName() == "hyperLinkFocusFrame" && child->isVisible())
                             return true;
                     return false;
                 },
                 "the link framed");
         },
         "sideButtonAbout", "onSurface", false, [] { UiTest::window()->contentItem()->forceActiveFocus(); }},

        // The settings frame's folder group in use, and the about frame's
        // update states and library list.
        {"frame-settings-folders",
         [] {
             setProperties("AppSettings", {{"readEffectsZdlFromFolder", true},
                                           {"effectsZdlFolderPath", "file:///home/user/Pedal effects/ZDL"},
                                           {"readEffectsZd2FromFolder", true},
                                           {"effectsZd2FolderPath",
                                            "file:///home/user/Documents/Pedalvault/effects of the forum/second generation"},
                                           {"replaceTypeNumberZd2", true}});
             showFrame("sideButtonSettings", 4);
             scrollTo("settingsReplace0xCIndexSwitch");
         },
         "sideButtonSettings", "onSurface"},
        {"frame-about-checking",
         [] {
             showFrame("sideButtonAbout", 5);
             scrollTo("aboutAppName");
             setProperties("aboutFrame", {{"isUpdateHasChecked", true}, {"updateState", 1}});
         },
         "sideButtonAbout", "onSurface"},
        {"frame-about-update-found",
         [] {
             showFrame("sideButtonAbout", 5);
             scrollTo("aboutAppName");
             setProperties("aboutFrame", {{"isUpdateHasChecked", true}, {"updateState", 3}, {"newVersionText", "2.3.4"}});
         },
         "sideButtonAbout", "onSurface"},
        {"frame-about-libraries",
         [] {
             showFrame("sideButtonAbout", 5);
             scrollTo("aboutLibraryLink3");
         },
         "sideButtonAbout", "onSurface"},

        // Shared popups.
        {"popup-appdialog-information",
         [] {
             openPopup("AppDialog", {{"icon", 0}, {"buttons", 1},
                                     {"message", text("SettingsFrame", "The changes will take effect after restarting the program")}});
         },
         "appDialogIcon", "primary"},
        {"popup-appdialog-error",
         [] {
             openPopup("AppDialog", {{"icon", 1}, {"buttons", 1}, {"titleText", text("saveFunctions", "Error")},
                                     {"message", text("saveFunctions", "Error loading effects list file: %1").arg("my list.kvx")
                                                     + "\n" + text("EffectManager", "File json format error")}});
         },
         "appDialogIcon", "error"},
        {"popup-appdialog-question",
         [] {
             openPopup("AppDialog",
                       {{"icon", 2},
                        {"buttons", 8 | 16 | 32},
                        {"message", text("main", "Save effect list before exiting program?") + "\n"
                                        + text("CheckerSave", "File name: ") + text("CheckerSave", "untitled") + ".kvx\n"
                                        + text("CheckerSave", "Effects generation: ") + "2"}});
         },
         "appDialogIcon", "primary"},
        {"popup-devicemode-update",
         [] {
             openPopup("DeviceModeDialog", {{"isFWUpdateMode", true}});
         },
         "deviceModeDialogImage", "onSurface"},
        {"popup-devicemode-normal",
         [] {
             chooseModel(DeviceManager::G3n);
             openPopup("DeviceModeDialog", {{"isFWUpdateMode", false}});
         },
         "deviceModeDialogImage", "onSurface"},
        {"popup-write-progress",
         [] {
             openPopup("WriteProgressWindow",
                       {{"message", text("Midi", "Data transmit")}, {"value", 0.4}, {"closeEnabled", false}});
         },
         "", ""},
        {"popup-write-double-progress",
         [] {
             openPopup("WriteDoubleProgressWindow",
                       {{"messageTop", text("EffectsWriter", "Writing file: %1").arg("BIGMUFF.ZD2")}, {"valueTop", 0.7},
                        {"messageBottom", text("EffectsWriter", "Total progress: %1 of %2").arg(2).arg(5)},
                        {"valueBottom", 0.4}, {"closeEnabled", false}});
         },
         "", ""},
        {"popup-read-progress",
         [] {
             openPopup("ReadProgressWindow",
                       {{"message", text("Midi", "Import installed effects")}, {"value", 0.6}, {"closeEnabled", true}});
         },
         "", ""},
        {"popup-read-all-patches-progress",
         [] { openPopup("ReadAllPatchesProgressWindow", {{"message", "Reading patch 12"}, {"value", 0.2}}); }, "", ""},
        {"popup-update-message",
         [] {
             setGlobal("releaseNotes", "- writes of second-generation pedals are faster\n- the G3n firmware change");
             openPopup("UpdateMessageDialog", {{"message", text("SideToolBar", "New version %1 available").arg("2.3.4")}});
         },
         "", ""},
        {"popup-update-message-short",
         [] {
             setGlobal("releaseNotes", QString());
             openPopup("UpdateMessageDialog", {{"message", text("SideToolBar", "New version %1 available").arg("2.3.4")}});
         },
         "", ""},
        {"popup-update-program", [] { openPopup("UpdateProgramWindow", {}); }, "", ""},
        {"popup-effect-property",
         [] {
             openPopup("EffectProperty", {{"name", "Comp"}, {"type", "Dynamics"}, {"from", "G1 Four, B1 Four, G3n"},
                                          {"description", "A compressor that evens out the level"},
                                          {"x", 400}, {"y", 200}});
         },
         "", ""},
    };
    // The marks of each family's firmware-update picture against its instruction.
    const struct {
        const char *name;
        DeviceManager::DeviceNumber model;
    } families[] = {{"ms", DeviceManager::MS_50G}, {"g1on", DeviceManager::G1on}, {"g3n", DeviceManager::G3n}};
    for (const auto &family : families) {
        const DeviceManager::DeviceNumber model = family.model;
        shots.append({QStringLiteral("popup-devicemode-update-") + family.name,
                      [model] {
                          chooseModel(model);
                          openPopup("DeviceModeDialog", {{"isFWUpdateMode", true}});
                      },
                      "deviceModeDialogImage", "onSurface"});
    }
    return shots + effectsActions();
}
