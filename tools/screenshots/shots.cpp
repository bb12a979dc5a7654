#include "shots.h"

#include "devicemanager.h"

// One entry per frame, view or popup; the name is the picture's file name
// (followed by "-light" or "-dark"). Add yours here.
QVector<Shot> Shots::all()
{
    using Shots::chooseModel;
    using Shots::click;
    using Shots::connectPedal;
    using Shots::openPopup;
    using Shots::scrollTo;
    using Shots::setGlobal;
    using Shots::setProperties;
    using Shots::showFrame;
    using Shots::type;
    return {
        // The window with a pedal connected (the picture of the README).
        {"main-window-connected", [] { connectPedal(DeviceManager::G1_Four); }, "sideButtonEffects", "onSurface"},

        // Frames, each with the side-bar button that leads to it.
        {"frame-effects", [] { showFrame("sideButtonEffects", 0); }, "sideButtonEffects", "onSurface"},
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
             connectPedal(DeviceManager::G1_Four);
             chooseModel(DeviceManager::G1_Four);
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
         },
         "customEffectCardIcon0", "onSurface", true},
        {"frame-custom-effects-second-generation",
         [] {
             chooseModel(DeviceManager::G1_Four);
             showFrame("sideButtonCustomEffects", 3);
             click({"customEffectCard0", "customFind23x32Button"});
             showFrame("sideButtonCustomEffects", 3);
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
         [] { openPopup("AppDialog", {{"icon", 0}, {"buttons", 1}, {"message", "The effect list was saved"}}); },
         "appDialogIcon", "primary"},
        {"popup-appdialog-error",
         [] {
             openPopup("AppDialog", {{"icon", 1}, {"buttons", 1}, {"titleText", "Error"},
                                     {"message", "Error loading effects list file: my list.kvx\nFile json format error"}});
         },
         "appDialogIcon", "error"},
        {"popup-appdialog-question",
         [] {
             openPopup("AppDialog",
                       {{"icon", 2},
                        {"buttons", 8 | 16 | 32},
                        {"message", "Save effect list before exiting program?\nFile name: untitled.kvx\nEffects generation: 2"}});
         },
         "appDialogIcon", "primary"},
        {"popup-devicemode-update",
         [] {
             setGlobal("currentDeviceIndex", int(DeviceManager::G1_Four));
             openPopup("DeviceModeDialog", {{"isFWUpdateMode", true}});
         },
         "deviceModeDialogImage", "onSurface"},
        {"popup-devicemode-normal",
         [] {
             setGlobal("currentDeviceIndex", int(DeviceManager::G3n));
             openPopup("DeviceModeDialog", {{"isFWUpdateMode", false}});
         },
         "deviceModeDialogImage", "onSurface"},
        {"popup-write-progress",
         [] { openPopup("WriteProgressWindow", {{"message", "Writing effect 3 of 8"}, {"value", 0.4}, {"closeEnabled", false}}); },
         "", ""},
        {"popup-write-double-progress",
         [] {
             openPopup("WriteDoubleProgressWindow", {{"messageTop", "Total progress: 2 of 5"}, {"valueTop", 0.4},
                                                     {"messageBottom", "Uploading BIGMUFF.ZD2"}, {"valueBottom", 0.7},
                                                     {"closeEnabled", false}});
         },
         "", ""},
        {"popup-read-progress",
         [] { openPopup("ReadProgressWindow", {{"message", "Reading the effect list"}, {"value", 0.6}, {"closeEnabled", true}}); },
         "", ""},
        {"popup-read-all-patches-progress",
         [] { openPopup("ReadAllPatchesProgressWindow", {{"message", "Reading patch 12"}, {"value", 0.2}}); }, "", ""},
        {"popup-update-message",
         [] {
             setGlobal("releaseNotes", "- writes of second-generation pedals are faster\n- the G3n firmware change");
             openPopup("UpdateMessageDialog", {{"message", "New version 2.3.4 available"}});
         },
         "", ""},
        {"popup-update-message-short",
         [] {
             setGlobal("releaseNotes", QString());
             openPopup("UpdateMessageDialog", {{"message", "New version 2.3.4 available"}});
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
}
