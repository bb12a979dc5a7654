import QtQuick 2.15
import AppGlobalVaribles 1.0
import AppSettings 1.0
import EffectManager 1.0
import Translator 1.0

// A file dialog for a generation's effect list: it opens in the folder of
// that generation's last list file, and a save dialog offers the list's name.
AppFileDialog {
    id: dialog

    // The generation it was opened for, which its answer acts on.
    property int generation: 1

    defaultSuffix: "kvx"

    function openFor(generation) {
        dialog.generation = generation
        var lastUsed = generation === 1 ? AppSettings.lastUsedEffectListFileGen1 : AppSettings.lastUsedEffectListFileGen2
        var file = generation === 1 ? AppGlobalVaribles.effectListFileGen1 : AppGlobalVaribles.effectListFileGen2
        folder = EffectManager.checkFolderExist(lastUsed)
        fileName = (file !== "" ? EffectManager.getFileNameFromFullPath(file) : qsTr("untitled") + Translator.emptyString)
                   + ".kvx"
        open()
    }
}
