import QtQuick 2.15

// Tool bar of the effects frame: list files, import, write and the memory gauge.
Item {
}
