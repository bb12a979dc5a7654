import QtQuick 2.15
import "../Common"

// A combo box of the settings frame. `itemTexts` is bound to translated
// texts, so it changes with the language; the list is then rebuilt and the
// chosen row kept. It shows `settingIndex` and never writes a setting
// itself: the owner stores the user's choice on `activated`.
ComboBoxColored {
    id: combo

    property var itemTexts: []
    property int settingIndex: 0

    // The widest item text in the combo box's font, measured again when the
    // font changes (the box may get its font after it is made).
    readonly property real widestTextWidth: {
        var widest = 0
        textMetrics.font
        for (var i = 0; i < itemTexts.length; ++i)
            widest = Math.max(widest, textMetrics.advanceWidth(itemTexts[i]))
        return widest
    }

    property bool _built: false

    FontMetrics {
        id: textMetrics
        font: combo.font
    }

    onItemTextsChanged: {
        if (!_built)
            return
        var chosen = currentIndex
        model = itemTexts
        currentIndex = chosen
    }

    onSettingIndexChanged: {
        if (_built)
            currentIndex = settingIndex
    }

    Component.onCompleted: {
        model = itemTexts
        currentIndex = settingIndex
        _built = true
    }
}
