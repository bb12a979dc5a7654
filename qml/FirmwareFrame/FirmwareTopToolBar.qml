import QtQuick 2.15

// Tool bar of the firmware frame (empty).
Item {
}
