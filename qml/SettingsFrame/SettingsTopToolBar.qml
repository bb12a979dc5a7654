import QtQuick 2.15

// Tool bar of the settings frame (empty).
Item {
}
