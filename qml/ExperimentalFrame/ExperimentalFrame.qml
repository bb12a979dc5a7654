import QtQuick 2.15

// The developer frame: single files of the pedal's file system.
Item {
}
