import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import "../Common"

// The 10-pixel scroll bar of the effect views, always shown.
SteadyScrollBar {
    width: 10
    policy: T.ScrollBar.AlwaysOn
}
