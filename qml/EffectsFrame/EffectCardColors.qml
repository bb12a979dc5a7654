import QtQml 2.15
import AppColors 1.0

// The two colours of effect cards as texts, made once for all cards of a
// view: as colour names for the texts and as the hex digits that the tinted
// images are named by.
QtObject {
    readonly property string chosen: String(AppColors.onSurface)
    readonly property string other: String(AppColors.onSurfaceInactive)
    readonly property string chosenKey: chosen.slice(1)
    readonly property string otherKey: other.slice(1)
}
