pragma Singleton
import QtQuick 2.15
import QtQuick.Controls.Universal 2.15
import AppSettings 1.0

// The colour roles of the two themes; every role follows the theme and the
// icon contrast settings at once.
QtObject {
    id: colors

    readonly property bool isLightColorTheme: AppSettings.themeIndex === AppSettings.Light
    readonly property int theme: isLightColorTheme ? Universal.Light : Universal.Dark

    readonly property color primary: "#ff9100"
    readonly property color secondary: isLightColorTheme ? "#8b9199" : "#4d4d4d"
    readonly property color secondaryVariant: isLightColorTheme ? "#424c58" : "#111111"
    readonly property color background: isLightColorTheme ? "#eaeaea" : "#111111"
    readonly property color surface: isLightColorTheme ? "#ffffff" : "#212121"
    readonly property color error: "#ff3d00"

    // A property named "on" + capital letter cannot take a value where it is
    // declared (it reads as a signal handler), so these roles are bound below.
    property color onPrimary
    property color onSecondary
    property color onSecondaryInactive
    property color onBackground
    property color onBackgroundInactive
    property color onSurface
    // A grey whose value keeps effects that are not chosen readable at the chosen contrast.
    property color onSurfaceInactive

    function _inactiveValue(contrast) {
        switch (contrast) {
        case AppSettings.Low:
            return isLightColorTheme ? 0.55 : 0.60
        case AppSettings.High:
            return isLightColorTheme ? 0.75 : 0.35
        default:
            return isLightColorTheme ? 0.65 : 0.45
        }
    }

    Component.onCompleted: {
        onPrimary = "#ffffff"
        onSecondary = Qt.binding(function () { return colors.isLightColorTheme ? "#ffffff" : "#f0f0f0" })
        onSecondaryInactive = Qt.binding(function () { return colors.isLightColorTheme ? "#c5cdd8" : "#888888" })
        onBackground = Qt.binding(function () { return colors.isLightColorTheme ? "#30373f" : "#f0f0f0" })
        onBackgroundInactive = Qt.binding(function () { return colors.isLightColorTheme ? "#45505b" : "#c4c4c4" })
        onSurface = Qt.binding(function () { return colors.isLightColorTheme ? "#45505b" : "#e0e0e0" })
        onSurfaceInactive = Qt.binding(function () {
            return Qt.hsva(0, 0, colors._inactiveValue(AppSettings.effectIconContrast), 1)
        })
    }
}
