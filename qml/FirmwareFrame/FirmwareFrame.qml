import QtQuick 2.15

// The firmware frame: installs the firmware of a model of the same family.
Item {
}
